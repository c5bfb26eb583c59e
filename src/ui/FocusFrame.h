#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

#include <cmath>

// The frame that shows which control or cell has the keyboard: two pixels
// of black or white, whichever stands out more from what is under it, so it
// reaches well past 3 : 1 on any colour, in a light or a dark palette.
namespace FocusFrame {

// Black on colours whose relative luminance is above 0.179, where black
// contrasts more than white does; white below.
inline QColor colorOn(const QColor &background)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
        + 0.0722 * linear(background.blueF());
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

inline void draw(QPainter &painter, const QRect &area, const QColor &background)
{
    painter.save();
    painter.setPen(QPen(colorOn(background), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(area).adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace FocusFrame

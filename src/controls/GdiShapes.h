#pragma once

#include <QPainterPath>
#include <QRect>

// Figures with the Win32 GDI conventions on an aliased QPainter: a figure lies
// inside its box with the right and bottom edges excluded, and its one-pixel
// outline lands on the pixels from left to right - 1 and top to bottom - 1.
namespace GdiShapes {

inline QRectF pathRect(const QRect &box)
{
    return QRectF(box.left(), box.top(), box.width() - 0.5, box.height() - 0.5);
}

// Ellipse(box).
inline QPainterPath ellipse(const QRect &box)
{
    QPainterPath path;
    path.addEllipse(pathRect(box));
    return path;
}

// RoundRect(box, w, h): the corners rounded by an ellipse w wide and h high.
inline QPainterPath roundRect(const QRect &box, int w, int h)
{
    QPainterPath path;
    path.addRoundedRect(pathRect(box), w / 2.0, h / 2.0);
    return path;
}

} // namespace GdiShapes

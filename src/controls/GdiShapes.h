#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <algorithm>
#include <cstdint>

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

// RoundRect(box, w, h) set pixel by pixel into `image`: a pixel is the
// figure's when its centre lies inside the rounded rectangle that fills the
// box (an ellipse when w and h are the box's sides); pixels on its rim take
// `pen`, the others `brush`. In whole half-pixels, so every figure is its own
// mirror image across both axes, which a path filled on the pixel grid is not.
inline void drawRoundRect(QImage &image, const QRect &box, int w, int h, const QColor &pen, const QColor &brush)
{
    const std::int64_t width2 = 2 * std::int64_t(box.width()), height2 = 2 * std::int64_t(box.height());
    // The corner ellipse's half-axes, in half-pixels, at most half the box.
    const std::int64_t rx = std::clamp<std::int64_t>(w, 1, box.width()), ry = std::clamp<std::int64_t>(h, 1, box.height());
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= box.width() || y >= box.height())
            return false;
        const std::int64_t px = 2 * x + 1, py = 2 * y + 1;
        const std::int64_t dx = px - std::clamp(px, rx, width2 - rx), dy = py - std::clamp(py, ry, height2 - ry);
        return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
    };
    const QRgb penRgb = pen.rgb(), brushRgb = brush.rgb();
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const QPoint at = box.topLeft() + QPoint(x, y);
            if (!inside(x, y) || !image.rect().contains(at))
                continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image.setPixel(at, rim ? penRgb : brushRgb);
        }
    }
}

} // namespace GdiShapes

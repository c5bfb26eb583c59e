/*
 * Works out the gauge's layout from its size and percentage, and builds the ellipse and sector
 * paths painted from it. The two points from compute only fix the directions of rays from the
 * disc's centre. sector turns such points into angles and sweeps counter-clockwise from the first
 * to the second, so swapping them gives the rest of the disc.
 */
#include "PieGeometry.h"

#include "controls/GdiShapes.h"
#include "system/Numbers.h"

#include <cmath>
#include <numbers>

namespace {

double radians(double degrees)
{
    return std::fabs(degrees * (std::numbers::pi / 180.0));
}

int roundInt(double value)
{
    return int(Numbers::roundHalfEven(value));
}

// The polar angle of the ray from the box's centre through p, in degrees,
// counter-clockwise as seen on screen, turned into the parametric angle that
// QPainterPath::arcTo takes for an ellipse of this box.
double arcAngle(const QRect &box, QPoint p)
{
    const double cx = (box.left() + box.left() + box.width()) / 2.0;
    const double cy = (box.top() + box.top() + box.height()) / 2.0;
    const double dx = p.x() - cx;
    const double dy = cy - p.y();
    // At least 1, so that a box shrunk to nothing does not cause a division by zero.
    const double a = std::max(1.0, box.width() / 2.0);
    const double b = std::max(1.0, box.height() / 2.0);
    return std::atan2(dy / b, dx / a) * 180.0 / std::numbers::pi;
}

} // namespace

PieGeometry PieGeometry::compute(int width, int height, int percent)
{
    PieGeometry g;
    g.box = QRect(QPoint(Inset, Inset), QPoint(width - Inset - 1, height - Inset - 1));
    const int c = width / 2;
    const double k = width - 4;
    // Screen y grows downwards, so a growing angle runs clockwise and 270 is 12 o'clock. For width
    // 100 and 25 percent, theta is 360 and A is (145, 49), the ray to 3 o'clock.
    const double theta = (percent * 0.01) * 360 + 270;
    g.top = QPoint(c - 1, c + roundInt(std::sin(radians(270)) * k));
    g.angle = QPoint(c - 1 + roundInt(std::cos(radians(theta)) * k),
                     c - 1 + roundInt(std::sin(radians(theta)) * k));
    return g;
}

QPoint PieGeometry::figureOrigin(int width, int height, int aaWidth)
{
    const int cx = (width - 4) / 2;
    const int cy = (height - 4) / 2;
    return QPoint(cx - aaWidth / 2, cy + cy / 2);
}

QPoint PieGeometry::captionOrigin(int width, int height, int captionLength)
{
    const int cx = (width - 4) / 2;
    const int cy = (height - 4) / 2;
    const int n = captionLength;
    return QPoint(cx - (n + n / 2 + 3), cy - 1);
}

QPainterPath PieGeometry::ellipse(const QRect &box)
{
    return GdiShapes::ellipse(box);
}

QPainterPath PieGeometry::sector(const QRect &box, QPoint start, QPoint end)
{
    const double from = arcAngle(box, start);
    double sweep = arcAngle(box, end) - from;
    // atan2 yields -180 to 180, so the difference can be negative. From 12 o'clock (about 90) to 3
    // o'clock (about 0) it is -90, which becomes 270, the long way round. Equal rays give a full
    // 360.
    while (sweep <= 0)
        sweep += 360;
    while (sweep > 360)
        sweep -= 360;
    const QRectF r = GdiShapes::pathRect(box);
    QPainterPath path;
    path.moveTo(r.center());
    path.arcTo(r, from, sweep);
    path.closeSubpath();
    return path;
}

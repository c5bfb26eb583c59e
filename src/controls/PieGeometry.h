#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRect>

// Where a pie gauge of a given client size draws its disc, sectors and texts.
// GDI conventions: the box's right and bottom edges are excluded, and a
// sector runs counter-clockwise (on screen) from the ray through its start
// point to the ray through its end point.
struct PieGeometry
{
    static constexpr int Inset = 4;

    QRect box;      // the disc's bounding box, (4, 4) to (W - 4, H - 4) exclusive
    QPoint top;     // T: the ray to 12 o'clock
    QPoint angle;   // A: the ray at the end of the Percent share

    static PieGeometry compute(int width, int height, int percent);

    // Top-left corner of the percentage figure; aaWidth is the pixel width of "AA".
    static QPoint figureOrigin(int width, int height, int aaWidth);
    // Top-left corner of the caption; the offset counts characters, not pixels.
    static QPoint captionOrigin(int width, int height, int captionLength);

    // The ellipse inscribed in `box`, and the sector of it from the ray through
    // `start` counter-clockwise to the ray through `end` (a full disc when both
    // rays coincide), in painter coordinates for aliased drawing.
    static QPainterPath ellipse(const QRect &box);
    static QPainterPath sector(const QRect &box, QPoint start, QPoint end);
};

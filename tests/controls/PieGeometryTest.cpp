/*
 * Checks the arithmetic behind the pie gauge against worked figures, with no widget or painting
 * involved. compute() turns a size and a percentage into a box and two points, and sector() takes
 * those points as the directions of its two rays from the centre. The text origins are worked out
 * separately, from the size and the width or length of the text.
 */
#include "controls/PieGeometry.h"

#include <gtest/gtest.h>

TEST(PieGeometry, TopAndAnglePoints)
{
    // At size 100 the centre is (49, 49) and the angle point lies 96 pixels from it, outside the
    // disc, as it gives a direction. One percent is 3.6 degrees: 49 + 96 sin 3.6° = 55.03 and 49 -
    // 96 cos 3.6° = -46.8, hence (55, -47).
    const struct { int size, percent; QPoint top, angle; } cases[] = {
        {100, 25, {49, -46}, {145, 49}}, {100, 50, {49, -46}, {49, 145}},
        {100, 75, {49, -46}, {-47, 49}}, {100, 1, {49, -46}, {55, -47}},
        {100, 99, {49, -46}, {43, -47}}, {100, 0, {49, -46}, {49, -47}},
        {60, 25, {29, -26}, {85, 29}},   {60, 50, {29, -26}, {29, 85}},
    };
    for (const auto &c : cases) {
        const PieGeometry g = PieGeometry::compute(c.size, c.size, c.percent);
        EXPECT_EQ(g.top, c.top) << c.size << " at " << c.percent;
        EXPECT_EQ(g.angle, c.angle) << c.size << " at " << c.percent;
    }
}

TEST(PieGeometry, PointsComeFromTheWidthAlone)
{
    // The points match the 100 x 100 case although the height is 60; the box alone follows the
    // height, ending at 60 - 5 = 55.
    const PieGeometry wide = PieGeometry::compute(100, 60, 25);
    EXPECT_EQ(wide.top, QPoint(49, -46));
    EXPECT_EQ(wide.angle, QPoint(145, 49));
    EXPECT_EQ(wide.box, QRect(QPoint(4, 4), QPoint(95, 55)));
}

TEST(PieGeometry, TextOrigins)
{
    // "AA" 14 pixels wide: the figure starts 7 pixels left of the centre.
    EXPECT_EQ(PieGeometry::figureOrigin(100, 100, 14), QPoint(41, 72));
    EXPECT_EQ(PieGeometry::figureOrigin(60, 60, 14), QPoint(21, 42));
    EXPECT_EQ(PieGeometry::captionOrigin(100, 100, 6), QPoint(36, 47));
    EXPECT_EQ(PieGeometry::captionOrigin(100, 100, 7), QPoint(35, 47));
    EXPECT_EQ(PieGeometry::captionOrigin(60, 60, 7), QPoint(15, 27));
}

TEST(PieGeometry, SectorRunsCounterClockwiseFromStartToEnd)
{
    const PieGeometry g = PieGeometry::compute(100, 100, 25);
    // Swapping the two points gives the complementary sector, so start and end must not be mixed
    // up.
    const QPainterPath mainShare = PieGeometry::sector(g.box, g.angle, g.top);
    const QPainterPath rest = PieGeometry::sector(g.box, g.top, g.angle);
    EXPECT_TRUE(mainShare.contains(QPointF(70, 30)));  // upper right quarter
    EXPECT_FALSE(mainShare.contains(QPointF(30, 30)));
    EXPECT_FALSE(mainShare.contains(QPointF(70, 70)));
    EXPECT_TRUE(rest.contains(QPointF(30, 30)));
    EXPECT_TRUE(rest.contains(QPointF(30, 70)));
    EXPECT_TRUE(rest.contains(QPointF(70, 70)));

    // Rays through the same point make a full disc, as the platform's Pie does.
    const QPainterPath full = PieGeometry::sector(g.box, QPoint(145, 49), QPoint(145, 49));
    EXPECT_TRUE(full.contains(QPointF(30, 30)));
    EXPECT_TRUE(full.contains(QPointF(70, 30)));
}

#include "ui/ScreenScaling.h"

#include <gtest/gtest.h>

using namespace ScreenScaling;

TEST(ScreenScaling, WindowSize)
{
    const struct { QSize screen, outer; } cases[] = {
        {{640, 480}, {320, 188}},
        {{800, 600}, {400, 235}},
        {{1280, 1024}, {640, 401}},
        {{1024, 768}, {512, 300}},
        {{1920, 1080}, {960, 423}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(windowSize(QSize(320, 188), c.screen), c.outer) << c.screen.width();
}

TEST(ScreenScaling, OnlyTheWidthDecides)
{
    EXPECT_FALSE(needed(QSize(640, 480)));
    EXPECT_FALSE(needed(QSize(640, 1024))); // a 640-pixel-wide screen is never scaled
    EXPECT_EQ(windowSize(QSize(320, 188), QSize(640, 1024)), QSize(320, 188));
    EXPECT_TRUE(needed(QSize(800, 600)));
}

TEST(ScreenScaling, ControlsKeepTheirNeighbouringEdgesTogether)
{
    const struct { QRect design; int width; QRect scaled; } cases[] = {
        {{112, 0, 100, 100}, 800, {140, 0, 125, 125}},  // disk gauge
        {{8, 104, 289, 33}, 800, {10, 130, 361, 41}},   // status panel
        {{8, 0, 100, 100}, 800, {10, 0, 125, 125}},     // memory gauge
        {{8, 0, 100, 100}, 640, {8, 0, 100, 100}},
        {{216, 0, 81, 22}, 1024, {346, 0, 129, 35}},    // 345.6 -> 346, 475.2 -> 475
        {{1, 1, 1, 1}, 960, {2, 2, 1, 1}},              // 1.5 rounds away from zero
    };
    for (const auto &c : cases)
        EXPECT_EQ(controlRect(c.design, c.width), c.scaled) << c.design.x() << "@" << c.width;
}

TEST(ScreenScaling, FontSizesRoundHalvesAwayFromZero)
{
    EXPECT_EQ(fontSize(8, 800), 10);
    EXPECT_EQ(fontSize(12, 800), 15);
    EXPECT_EQ(fontSize(10, 1024), 16);
    EXPECT_EQ(fontSize(6, 800), 8);   // 7.5
    EXPECT_EQ(fontSize(-8, 800), -10);
    EXPECT_EQ(mulDivRound(-3, 1, 2), -2);
}

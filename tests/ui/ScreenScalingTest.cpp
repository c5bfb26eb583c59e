#include "ui/ScreenFit.h"
#include "ui/ScreenScaling.h"

#include <gtest/gtest.h>

using namespace ScreenScaling;

namespace {

Fit byWidth(int width)
{
    return {{width, DesignWidth}, {width, DesignWidth}};
}

} // namespace

TEST(ScreenScaling, WindowSize)
{
    const struct { QSize screen, outer, scaled; } cases[] = {
        {{640, 480}, {320, 188}, {320, 188}},
        {{640, 1024}, {320, 188}, {320, 188}},  // a 640-pixel-wide screen is never scaled
        {{800, 600}, {320, 188}, {400, 235}},
        {{1024, 768}, {320, 188}, {512, 300}},
        // Taller or wider than 4:3: the height follows the controls.
        {{1280, 1024}, {320, 188}, {640, 376}},
        {{1080, 1920}, {320, 188}, {540, 317}},
        {{1366, 768}, {320, 188}, {683, 401}},
        {{1920, 1080}, {320, 188}, {960, 564}},
        {{1920, 1080}, {560, 320}, {1680, 960}},
        // So tall it would not fit: everything by H : 480.
        {{3440, 1440}, {560, 320}, {1680, 960}},
        {{2560, 800}, {560, 320}, {933, 533}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(windowSize(c.outer, fit(c.screen, c.outer)), c.scaled) << c.screen.width() << "x" << c.screen.height();
}

TEST(ScreenScaling, TheRatioChosen)
{
    EXPECT_FALSE(scales(fit({640, 480}, {320, 188})));
    EXPECT_FALSE(scales(fit({640, 400}, {320, 188})));
    EXPECT_EQ(fit({800, 600}, {320, 188}), byWidth(800)); // the same as H : 480 on a 4:3 screen
    EXPECT_EQ(fit({1366, 768}, {320, 188}), byWidth(1366));
    EXPECT_EQ(fit({3440, 1440}, {560, 320}), (Fit{{1440, 480}, {1440, 480}}));
    EXPECT_EQ(fit({3440, 1440}, {320, 188}), byWidth(3440)); // the design layout still fits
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
        EXPECT_EQ(controlRect(c.design, byWidth(c.width)), c.scaled) << c.design.x() << "@" << c.width;
    EXPECT_EQ(controlRect({8, 104, 289, 33}, Fit{{1440, 480}, {1440, 480}}), QRect(24, 312, 867, 99));
}

TEST(ScreenScaling, FontSizesRoundHalvesAwayFromZero)
{
    EXPECT_EQ(fontSize(8, byWidth(800)), 10);
    EXPECT_EQ(fontSize(12, byWidth(800)), 15);
    EXPECT_EQ(fontSize(10, byWidth(1024)), 16);
    EXPECT_EQ(fontSize(6, byWidth(800)), 8);   // 7.5
    EXPECT_EQ(fontSize(-8, byWidth(800)), -10);
    EXPECT_EQ(mulDivRound(-3, 1, 2), -2);
}

TEST(ScreenFit, AWindowIsKeptWithinTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    const struct { QRect frame, fitted; } cases[] = {
        {{100, 100, 504, 300}, {100, 100, 504, 300}},           // inside: as it is
        {{900, 700, 504, 300}, {900, 700, 504, 300}},           // partly outside: the user's choice
        {{-50000, -50000, 32767, 32767}, {0, 0, 1024, 768}},    // too large: the screen
        {{600, 100, 504, 900}, {520, 0, 504, 768}},             // too tall: moved in to fit
        {{5000, 5000, 300, 200}, {724, 568, 300, 200}},         // wholly outside: the nearest corner
        {{-400, 10, 300, 200}, {0, 10, 300, 200}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenFit::fitted(c.frame, screen), c.fitted) << testing::PrintToString(c.frame);
    EXPECT_EQ(ScreenFit::fitted({10, 10, 5000, 5000}, {}), QRect(10, 10, 5000, 5000)); // no screen known
}

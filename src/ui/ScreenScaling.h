#pragma once

#include <QRect>
#include <QSize>

// Fitting a window laid out for a 640 x 480 screen to the real screen.
namespace ScreenScaling {

constexpr int DesignWidth = 640;
constexpr int DesignHeight = 480;

// value * numerator / denominator, halves away from zero.
int mulDivRound(int value, int numerator, int denominator);

// A ratio numerator : denominator.
struct Ratio
{
    int numerator = 1;
    int denominator = 1;
    bool operator==(const Ratio &) const = default;
};

// How one window is fitted: its controls, their fonts and the window's width
// scale by `controls`, the window's height by `height`.
struct Fit
{
    Ratio controls;
    Ratio height;
    bool operator==(const Fit &) const = default;
};

// The fit of a window of this outer size to the screen. A 640-pixel-wide
// screen scales nothing. Otherwise the controls scale by W : 640 and the
// window's height with them (on a 4:3 screen that is H : 480, as designed;
// scaling the height by H : 480 on other screens would cut the controls off
// a wide one and leave half a tall one empty). Where the window would then
// be taller than the screen, everything scales by H : 480.
Fit fit(QSize screen, QSize outer);

// Whether a fit changes anything at all.
bool scales(const Fit &fit);

// The window's outer size: each side a whole-number division that drops the
// remainder.
QSize windowSize(QSize outer, const Fit &fit);

// A control's place: left and top scaled, right and bottom edges scaled so
// that neighbouring edges stay together.
QRect controlRect(const QRect &design, const Fit &fit);

// A font size, in points or pixels.
int fontSize(int size, const Fit &fit);

} // namespace ScreenScaling

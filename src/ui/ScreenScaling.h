#pragma once

#include <QRect>
#include <QSize>

// Fitting a window laid out for a 640 x 480 screen to the real screen.
namespace ScreenScaling {

constexpr int DesignWidth = 640;
constexpr int DesignHeight = 480;

// value * numerator / denominator, halves away from zero.
int mulDivRound(int value, int numerator, int denominator);

// Whether a screen of this size needs any scaling at all.
bool needed(QSize screen);

// The window's outer size: height by the screen height, width by the screen
// width, each a whole-number division that drops the remainder.
QSize windowSize(QSize outer, QSize screen);

// A control's place: left and top scaled, right and bottom edges scaled so
// that neighbouring edges stay together.
QRect controlRect(const QRect &design, int screenWidth);

// A font size, in points or pixels, scaled by the screen width.
int fontSize(int size, int screenWidth);

} // namespace ScreenScaling

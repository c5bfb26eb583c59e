#pragma once

#include <QPoint>

// Where the all-drives window puts its 24 gauges, and how tall it is.
namespace AllDisksLayout {

constexpr int Gauges = 24;
constexpr int GaugeSize = 60;

// The place of the gauge created k-th (0 to 23): six columns, four rows;
// rows one, two and four filled left to right, row three right to left.
inline QPoint place(int k)
{
    const int row = k / 6;
    const int column = row == 2 ? 5 - k % 6 : k % 6;
    return {24 + 64 * column, 8 + 72 * row};
}

// The window's outer height once `shown` gauges show (in creation order):
// 130 for up to 6, 268 for 7 to 17, 355 for exactly 18, `height` for more.
inline int height(int shown, int height)
{
    if (shown < 19)
        height = 355;
    if (shown < 18)
        height = 268;
    if (shown < 7)
        height = 130;
    return height;
}

} // namespace AllDisksLayout

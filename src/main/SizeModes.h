#pragma once

#include <QRect>
#include <QSize>

// The three fixed layouts of the main window, for a 640-pixel-wide screen.
namespace SizeModes {

struct Layout
{
    int fontPoints;  // of every control on the window
    int gauge;       // both gauges are this square
    QSize window;    // outer size
    int diskLeft;    // the disk gauge's left
    QSize panel;     // the status panel
    int diceSize;
    bool small;      // "Small Orvo" sets the game panel first itself
};

constexpr Layout Small{10, 100, {315, 188}, 112, {289, 33}, 2, true};
constexpr Layout Medium{11, 150, {455, 228}, 200, {350, 33}, 3, false};
constexpr Layout Large{12, 200, {560, 320}, 8 + 204, {400, 50}, 4, false};

// The game panel's height as designed; no size command sets it.
constexpr int GamePanelHeight = 25;

// Where the dice and the game panel go, from the drive selector and the
// status panel: the dice side by side under the selector's left edge, 0.7
// of the way down to the panel (halves to even), the game panel one die's
// side above them, as wide as the selector.
struct GamePlaces
{
    QPoint dice1, dice2;
    QRect panel2;
};
GamePlaces gamePlaces(const QRect &selector, const QRect &statusPanel, int diceSize, int panel2Height);

} // namespace SizeModes

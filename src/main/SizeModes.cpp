/*
 * Works out where the dice and game panel go and returns the places, moving no widget itself.
 */
#include "SizeModes.h"

#include "system/Numbers.h"

namespace SizeModes {

GamePlaces gamePlaces(const QRect &selector, const QRect &statusPanel, int diceSize, int panel2Height)
{
    // Size 2 gives a 30-pixel die, size 4 a 60-pixel one.
    const int side = diceSize * 15;
    const int top = int(Numbers::roundHalfEven((statusPanel.top() - selector.top()) * 0.7));
    GamePlaces places;
    places.dice1 = {selector.left(), top};
    places.dice2 = {selector.left() + side, top};
    places.panel2 = QRect(selector.left(), top - side, selector.width(), panel2Height);
    return places;
}

} // namespace SizeModes

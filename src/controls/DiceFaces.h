#pragma once

#include <QList>
#include <QRect>

// The pips of a die's face: their boxes, in units of the die's size, in the
// order they are drawn. The face is 15 units square.
namespace DiceFaces {

inline QList<QRect> pips(int value, int unit)
{
    // left, top, right, bottom in units; right and bottom excluded.
    auto box = [unit](int l, int t, int r, int b) { return QRect(QPoint(l * unit, t * unit), QPoint(r * unit - 1, b * unit - 1)); };
    const QRect topLeft = box(2, 2, 5, 5), topRight = box(10, 2, 13, 5), middleLeft = box(2, 6, 5, 9),
                centre = box(6, 6, 9, 9), middleRight = box(10, 6, 13, 9), bottomLeft = box(2, 10, 5, 13),
                bottomRight = box(10, 10, 13, 13);
    switch (value) {
    case 1:
        return {centre};
    case 2:
        return {topLeft, bottomRight};
    case 3:
        return {centre, topLeft, bottomRight};
    case 4:
        return {topLeft, bottomRight, bottomLeft, topRight};
    case 5:
        return {topLeft, bottomRight, bottomLeft, topRight, centre};
    case 6:
        return {topLeft, bottomRight, bottomLeft, topRight, middleLeft, middleRight};
    default:
        return {};
    }
}

} // namespace DiceFaces

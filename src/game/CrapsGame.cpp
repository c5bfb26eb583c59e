/*
 * Plays one roll per call: the first roll of a round settles the bet at once or leaves a point
 * standing, and later rolls settle it on a seven or on that point. RollCount and Point carry the
 * round between calls, and setting RollCount back to 0 is what makes the next call a come-out
 * roll.
 */
#include "CrapsGame.h"

#include <algorithm>
#include <limits>

namespace {

// A bankroll read from the settings file may stand at the edge of its range:
// it stops there rather than wrap.
void settle(qint32 &total, qint64 change)
{
    // Added in 64 bits, then held: 2147483600 plus 100 gives 2147483647.
    total = qint32(std::clamp<qint64>(qint64(total) + change, std::numeric_limits<qint32>::min(),
                                      std::numeric_limits<qint32>::max()));
}

} // namespace

QString CrapsGame::roll(int d1, int d2, qint32 &total, qint32 bet)
{
    const int s = d1 + d2;
    ++RollCount;
    if (RollCount == 1) {
        // The come-out roll.
        Point = s;
        if (s == 7 || s == 11) {
            settle(total, bet);
            RollCount = 0;
        } else if (s == 2 || s == 3 || s == 12) {
            // Widened before the sign turns, since the negative of the lowest qint32 does not fit
            // in 32 bits.
            settle(total, -qint64(bet));
            RollCount = 0;
        }
        if (s == 11)
            return QStringLiteral("Yo 11!");
        // Tested before the general pair, which would also catch 2 and 2.
        if (d1 == d2 && s == 4)
            return QStringLiteral("Little Joe Hard ") + QString::number(s);
        if (d1 == d2)
            return QStringLiteral("Hard ") + QString::number(s);
        const QString outcome = s == 7 ? QStringLiteral("You Win")
            : s == 3                   ? QStringLiteral("You Lose")
                                       : QStringLiteral("Roll Again");
        return outcome + QStringLiteral(" Point is ") + QString::number(s);
    }
    if (s == 7) {
        settle(total, -qint64(bet));
        RollCount = 0;
        return QStringLiteral("You Lose");
    }
    if (s == Point) {
        settle(total, bet);
        RollCount = 0;
        return QStringLiteral("You Win");
    }
    return QStringLiteral("Roll Number %1 Point is %2").arg(RollCount).arg(Point);
}

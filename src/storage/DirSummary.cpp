/*
 * Turns a byte total and a file count into the directory window's status texts, and the window's
 * size into places for its controls. Nothing here keeps state. The long and the short text take
 * their megabytes and kilobytes from the same rounding helper, so they show the same figure for
 * the same total.
 */
#include "DirSummary.h"

#include "system/Numbers.h"

namespace DirSummary {

namespace {

std::int64_t rounded(Unit unit, std::int64_t total)
{
    switch (unit) {
    case Unit::Megabytes:
        return Numbers::divRoundHalfEven(total, 1048576);
    case Unit::Kilobytes:
        // A half goes to the even neighbour: 1536 bytes are 1.5 and give 2, 2560 bytes are 2.5 and
        // give 2 as well.
        return Numbers::divRoundHalfEven(total, 1024);
    default:
        return total;
    }
}

} // namespace

QString fullText(Unit unit, std::int64_t total, int count)
{
    switch (unit) {
    case Unit::Megabytes:
        return QStringLiteral("%1 Mb %2 Files").arg(rounded(unit, total)).arg(count);
    case Unit::Kilobytes:
        return QStringLiteral("%1 Kb %2 Files").arg(rounded(unit, total)).arg(count);
    default:
        return QStringLiteral("%1 Bytes").arg(total);
    }
}

QString readingText(int count)
{
    return count == 1 ? QStringLiteral("Reading: 1 file") : QStringLiteral("Reading: %1 files").arg(count);
}

QString stoppedText(const QString &totals)
{
    return QStringLiteral("Stopped: %1 read").arg(totals);
}

QString shortText(Unit unit, std::int64_t total)
{
    switch (unit) {
    case Unit::Megabytes:
        return QStringLiteral("%1 Mb").arg(rounded(unit, total));
    case Unit::Kilobytes:
        return QStringLiteral("%1 Kb").arg(rounded(unit, total));
    default:
        return QStringLiteral("%1 bytes").arg(total); // a whole number: plain digits
    }
}

Layout resized(int outerWidth, int outerHeight, int clientHeight)
{
    Layout layout;
    // An outer width of 440 gives a grid of 400 with columns of 200 and 160. Nothing is clamped
    // here, so sizes stay positive only for an outer width above 40 and a client height above 80.
    layout.gridWidth = outerWidth - 40;
    layout.column0 = int(Numbers::roundHalfEven(layout.gridWidth * 0.5));
    layout.column1 = int(Numbers::roundHalfEven(layout.gridWidth * 0.4));
    layout.labelTop = outerHeight - 62;
    layout.gridHeight = clientHeight - 80;
    return layout;
}

} // namespace DirSummary

/*
 * Words a drive's free and total bytes for the status panel and works out its free share. Both
 * text() and freePercent() pass the figures through bounded() first, so they treat a free figure
 * above the total alike. A negative free count stands for a drive that was not found.
 */
#include "DriveSummary.h"

#include "system/Numbers.h"

#include <algorithm>

namespace DriveSummary {

int validDrive(int number)
{
    return number > 26 ? 3 : number;
}

Unit validUnit(int unit)
{
    return unit == Kilobytes || unit == Bytes ? Unit(unit) : Megabytes;
}

int fontSize(Unit unit)
{
    switch (validUnit(unit)) {
    case Bytes:
        return 10;
    case Kilobytes:
        return 11;
    default:
        return 12;
    }
}

DriveSpace bounded(const DriveSpace &space)
{
    DriveSpace inside = space;
    // A negative total sets no limit, and the free figure then stays as it is.
    if (inside.totalBytes >= 0 && inside.freeBytes > inside.totalBytes)
        inside.freeBytes = inside.totalBytes;
    return inside;
}

Text text(int number, Unit unit, const DriveSpace &drive)
{
    const DriveSpace space = bounded(drive);
    // After this the default branch below means megabytes alone, None included.
    unit = validUnit(unit);
    const std::int64_t free = space.freeBytes;
    const std::int64_t total = space.totalBytes;
    Text result;
    result.fontSize = fontSize(unit);
    if (free < 0) {
        result.text = QStringLiteral("Not found Drive ") + QChar::fromLatin1(letterOf(number));
        return result;
    }
    switch (unit) {
    case Bytes:
        result.text = QStringLiteral("%1/%2 Free/Total Bytes").arg(free).arg(total);
        break;
    case Kilobytes:
        // 2560 free bytes, 2.5 Kb, show as 2, and a total of 4095 bytes shows as 3.
        result.text = QStringLiteral("%1 Kb Free / %2 Kb Total")
                          .arg(Numbers::divRoundHalfEven(free, 1024))
                          .arg(total / 1024);
        break;
    default:
        result.text = QStringLiteral("%1 Free Mb / %2 Mb Total")
                          .arg(Numbers::divRoundHalfEven(free, 1048576))
                          .arg(total / 1048576);
        break;
    }
    return result;
}

double freePercent(const DriveSpace &drive)
{
    const DriveSpace space = bounded(drive);
    // This also turns the negative count of a missing drive into 0.
    if (space.totalBytes <= 0 || space.freeBytes <= 0)
        return 0;
    return double(space.freeBytes) / double(space.totalBytes) * 100.0;
}

} // namespace DriveSummary

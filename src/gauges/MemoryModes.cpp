/*
 * Turns one memory status into a free percentage, a caption and a font size. The Total reading
 * takes its share from the system's memory load, while the real and virtual readings work theirs
 * out from byte counts through sharePercent, so the two ways need not agree exactly.
 */
#include "MemoryModes.h"

#include "system/Numbers.h"

namespace MemoryModes {

namespace {

// available / total as a whole per cent, halves to even; a total of zero,
// which the system never reports, shows as 0 rather than a wild value.
int sharePercent(std::uint64_t available, std::uint64_t total)
{
    if (total == 0)
        return 0;
    // Divided as doubles before scaling, so large byte counts cannot overflow: 1 byte free of 8 is
    // 12.5, which goes to the even 12.
    return int(Numbers::roundHalfEven(double(available) / double(total) * 100.0));
}

double kilobytes(std::uint64_t bytes)
{
    return double(bytes) / 1024.0;
}

} // namespace

int freePercent(const MemoryStatus &status)
{
    return 100 - int(status.memoryLoad);
}

QString title(const MemoryStatus &status)
{
    return QStringLiteral("Free Memory %1 %").arg(freePercent(status));
}

Reading total(const MemoryStatus &status)
{
    const int free = freePercent(status);
    return {free, QStringLiteral("Free Total Memory is %1 %").arg(free), 12};
}

Reading real(const MemoryStatus &status)
{
    // Held to the total, because the unsigned subtraction below would wrap to a huge used figure
    // if more were reported available than there is.
    const std::uint64_t available = std::min(status.availPhys, status.totalPhys);
    const double free = kilobytes(available);
    const double total = kilobytes(status.totalPhys);
    const double used = kilobytes(status.totalPhys - available);
    return {sharePercent(available, status.totalPhys),
            Numbers::cut(used, 5) + u'/' + Numbers::cut(free, 5) + u'/' + Numbers::cut(total, 6)
                + QStringLiteral("Kb Used/free/total"),
            11};
}

Reading virtualMemory(const MemoryStatus &status)
{
    const std::uint64_t available = std::min(status.availVirtual, status.totalVirtual);
    const double total = kilobytes(status.totalVirtual);
    const double used = kilobytes(status.totalVirtual - available);
    return {sharePercent(available, status.totalVirtual),
            Numbers::cut(used, 5) + u'/' + Numbers::cut(total, 6) + QStringLiteral("Kb Used/total"), 11};
}

} // namespace MemoryModes

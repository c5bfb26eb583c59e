/*
 * Works out physical and virtual memory figures from the meminfo, maps and status files under the
 * proc root. physicalStatus() reads meminfo alone; status() starts from its result and adds the
 * address space and what is left of it after the program's own mappings. The parsers are separate
 * from the reading and yield 0 for missing input, which the later steps accept. Only the size of
 * the user address space is kept between calls.
 */
#include "LinuxMemorySource.h"

#include "system/linux/files/SafeFile.h"

#include "system/Numbers.h"

#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

std::string readAll(const std::string &path)
{
    // Failed reads become an empty string, which the parsers turn into 0.
    return SafeFile::readFigures(QByteArray::fromStdString(path), 1024 * 1024).value_or(QByteArray()).toStdString();
}

// The value in kB of a "Key:   1234 kB" line, in bytes; 0 when the key is absent.
std::uint64_t kilobyteField(const std::string &text, std::string_view key)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // The last line may lack a newline; find then gives npos, which is held to the end of the
        // text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        // The key must start the line and be followed at once by the colon, so a longer key with
        // the same beginning does not match.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
            std::size_t p = key.size() + 1;
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
                ++p;
            std::uint64_t kb = 0;
            // Without digits kb stays 0.
            std::from_chars(line.data() + p, line.data() + line.size(), kb);
            return kb * 1024;
        }
        at = end + 1;
    }
    return 0;
}

} // namespace

LinuxMemorySource::LinuxMemorySource(std::string procRoot)
    : m_procRoot(std::move(procRoot))
{
}

LinuxMemorySource::PhysicalFigures LinuxMemorySource::parseMeminfo(const std::string &text)
{
    PhysicalFigures figures;
    figures.total = kilobyteField(text, "MemTotal");
    // Held to the total, so that the used share cannot turn negative.
    figures.available = std::min(kilobyteField(text, "MemAvailable"), figures.total);
    return figures;
}

std::uint64_t LinuxMemorySource::parseVmSize(const std::string &status)
{
    return kilobyteField(status, "VmSize");
}

std::uint64_t LinuxMemorySource::addressSpaceFromMaps(const std::string &maps)
{
    // The stack sits at the top of the user address space; the space ends at
    // the next power of two above the highest mapping (vsyscall lies outside).
    std::uint64_t highest = 0;
    std::istringstream in(maps);
    std::string line;
    while (std::getline(in, line)) {
        const auto dash = line.find('-');
        const auto space = line.find(' ', dash);
        if (dash == std::string::npos || space == std::string::npos)
            continue;
        std::uint64_t end = 0;
        // Takes the hexadecimal end address between the dash and the first space after it.
        std::from_chars(line.data() + dash + 1, line.data() + space, end, 16);
        if (line.find("[vsyscall]") != std::string::npos)
            continue;
        highest = std::max(highest, end);
    }
    // A highest end of 7ffffffff000 gives 800000000000, which is 128 TiB. Without a usable line
    // the result is 0.
    return highest == 0 ? 0 : std::bit_ceil(highest);
}

std::uint32_t LinuxMemorySource::memoryLoad(std::uint64_t total, std::uint64_t available)
{
    if (total == 0)
        return 0;
    const double used = double(total - std::min(available, total));
    // An exact half goes to the even number: with 8 in total, 5 available gives 37.5 and so 38,
    // and 3 available gives 62.5 and so 62.
    return std::uint32_t(Numbers::roundHalfEven(used / double(total) * 100.0));
}

std::uint64_t LinuxMemorySource::addressSpace()
{
    // Zero means not yet known, so a failed read is tried again on the next call.
    if (m_userSpace == 0)
        m_userSpace = addressSpaceFromMaps(readAll(m_procRoot + "/self/maps"));
    std::uint64_t space = m_userSpace;
    rlimit limit{};
    // Asked on each call and never stored in m_userSpace, because the process's limit can change
    // while it runs.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        space = std::min<std::uint64_t>(space, limit.rlim_cur);
    return space;
}

MemoryStatus LinuxMemorySource::physicalStatus()
{
    // Both figures come from a single read, so they belong to the same moment.
    const PhysicalFigures physical = parseMeminfo(readAll(m_procRoot + "/meminfo"));
    MemoryStatus status;
    status.totalPhys = physical.total;
    status.availPhys = physical.available;
    status.memoryLoad = memoryLoad(physical.total, physical.available);
    return status;
}

MemoryStatus LinuxMemorySource::status()
{
    MemoryStatus status = physicalStatus();
    status.totalVirtual = addressSpace();
    const std::uint64_t mapped = parseVmSize(readAll(m_procRoot + "/self/status"));
    // The subtraction is unsigned: without the min, a mapped size above the total would wrap round
    // to a huge figure.
    status.availVirtual = status.totalVirtual - std::min(mapped, status.totalVirtual);
    return status;
}

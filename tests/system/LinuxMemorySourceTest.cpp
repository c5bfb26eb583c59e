/*
 * Checks the figures taken from /proc at two levels. The static parsers get fixed text, so their
 * results in bytes can be compared to the digit on any machine. A live reading is then held
 * against the same /proc files read a moment later, with slack where the system moves in between,
 * and a last reading is taken under a capped address space.
 */
#include "support/AddressSpaceLimit.h"
#include "system/linux/LinuxMemorySource.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>

namespace {

std::string slurp(const char *path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(LinuxMemorySource, ParsesMeminfo)
{
    // A kB in this text is 1024 bytes, so 32296 kB must come out as 33071104.
    const auto figures = LinuxMemorySource::parseMeminfo(
        "MemTotal:       32296 kB\nMemFree:          100 kB\nMemAvailable:    1024 kB\nBuffers: 5 kB\n");
    EXPECT_EQ(figures.total, 32296u * 1024);
    EXPECT_EQ(figures.available, 1024u * 1024);

    // An old kernel without MemAvailable reports nothing free rather than guessing.
    const auto old = LinuxMemorySource::parseMeminfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n");
    EXPECT_EQ(old.total, 2048u * 1024);
    EXPECT_EQ(old.available, 0u);
    EXPECT_EQ(LinuxMemorySource::parseMeminfo("").total, 0u);
}

TEST(LinuxMemorySource, MemoryLoadIsTheUsedShare)
{
    // With 630 of 1000 available, 370 are used, which is 37 percent. A total of 0 gives 0 instead
    // of a division by zero.
    EXPECT_EQ(LinuxMemorySource::memoryLoad(1000, 630), 37u);
    EXPECT_EQ(LinuxMemorySource::memoryLoad(1000, 1000), 0u);
    EXPECT_EQ(LinuxMemorySource::memoryLoad(1000, 0), 100u);
    EXPECT_EQ(LinuxMemorySource::memoryLoad(0, 0), 0u);
}

TEST(LinuxMemorySource, AddressSpaceEndsAtThePowerOfTwoAboveTheStack)
{
    const std::string maps =
        "55d0c0a00000-55d0c0a21000 r--p 00000000 08:01 1 /usr/bin/orvo97\n"
        "7ffc8a3e0000-7ffc8a401000 rw-p 00000000 00:00 0 [stack]\n"
        "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n";
    // The stack ends at 7ffc8a401000, between 2^46 and 2^47, so the answer is 2^47. The [vsyscall]
    // line lies far higher and must not count.
    EXPECT_EQ(LinuxMemorySource::addressSpaceFromMaps(maps), 1ull << 47);
    EXPECT_EQ(LinuxMemorySource::parseVmSize("Name: x\nVmPeak: 9 kB\nVmSize:\t  2048 kB\n"), 2048u * 1024);
}

TEST(LinuxMemorySource, AgreesWithProc)
{
    LinuxMemorySource source;
    const MemoryStatus status = source.status();
    const auto proc = LinuxMemorySource::parseMeminfo(slurp("/proc/meminfo"));
    EXPECT_EQ(status.totalPhys, proc.total);
    ASSERT_GT(status.totalPhys, 0u);
    // Available memory moves while we look; within 5 % of the total is the same reading.
    const double drift = double(status.availPhys) - double(proc.available);
    EXPECT_LT(std::abs(drift), 0.05 * double(proc.total));
    EXPECT_LE(status.memoryLoad, 100u);
    EXPECT_NEAR(double(status.memoryLoad), 100.0 * double(proc.total - proc.available) / double(proc.total), 5.0);

    EXPECT_GE(status.totalVirtual, 1ull << 39);
    EXPECT_LT(status.availVirtual, status.totalVirtual);
    const std::uint64_t mapped = LinuxMemorySource::parseVmSize(slurp("/proc/self/status"));
    // The process may map or release memory between the two readings, hence the 64 MiB of slack.
    EXPECT_NEAR(double(status.totalVirtual - status.availVirtual), double(mapped), 64.0 * 1024 * 1024);
}

TEST(LinuxMemorySource, AddressSpaceLimitCaps)
{
    // Declared outside the block so that it outlives the limit and is checked after the limit is
    // gone.
    MemoryStatus status;
    {
        const AddressSpaceLimit limit;
        if (!limit.applied())
            GTEST_SKIP() << "the address space cannot be capped at 64 GiB here";
        status = LinuxMemorySource().status();
    }
    EXPECT_EQ(status.totalVirtual, AddressSpaceLimit::Bytes);
}

/*
 * Checks how memory figures become a percentage, a caption and a font size for the gauge. Each
 * test fills a MemoryStatus by hand and passes it to one of the MemoryModes functions, so the
 * results do not depend on the machine. The percentage is the free share, though the captions of
 * two modes begin with the used amount.
 */
#include "gauges/MemoryModes.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Sets the physical fields alone; address() below does the same for the virtual ones, so a mode
// reading the wrong pair would fail.
MemoryStatus physical(std::uint64_t total, std::uint64_t available)
{
    MemoryStatus status;
    status.totalPhys = total;
    status.availPhys = available;
    return status;
}

MemoryStatus address(std::uint64_t total, std::uint64_t available)
{
    MemoryStatus status;
    status.totalVirtual = total;
    status.availVirtual = available;
    return status;
}

} // namespace

class MemoryModesTest : public ::testing::Test
{
protected:
    // The captions contain formatted numbers, so the C locale is set before each test to keep the
    // user's separators out of them.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(MemoryModesTest, TotalFollowsTheMemoryLoad)
{
    // The free share is 100 less the load: 37 gives 63.
    const struct { std::uint32_t load; int percent; const char *caption; const char *title; } cases[] = {
        {37, 63, "Free Total Memory is 63 %", "Free Memory 63 %"},
        {0, 100, "Free Total Memory is 100 %", "Free Memory 100 %"},
        {100, 0, "Free Total Memory is 0 %", "Free Memory 0 %"},
    };
    for (const auto &c : cases) {
        MemoryStatus status;
        status.memoryLoad = c.load;
        const MemoryModes::Reading reading = MemoryModes::total(status);
        EXPECT_EQ(reading.percent, c.percent);
        EXPECT_EQ(reading.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(reading.fontSize, 12);
        EXPECT_EQ(MemoryModes::title(status), QString::fromLatin1(c.title));
    }
}

TEST_F(MemoryModesTest, RealShowsUsedFreeAndTotalKilobytes)
{
    // Used and free are cut to five characters and the total to six, without rounding. 3146240
    // bytes are 3072.5 Kb, cut to "3072." with its point kept, and 62463.5 becomes "62463". For 16
    // GiB, 16777216 Kb is cut to "167772".
    const struct { std::uint64_t total, available; int percent; const char *caption; } cases[] = {
        {33071104, 1048576, 3, "31272/1024/32296Kb Used/free/total"},
        {67108864, 3146240, 5, "62463/3072./65536Kb Used/free/total"},
        {1024 * 8, 1024, 12, "7/1/8Kb Used/free/total"},              // 12.5 % rounds to even
        {1024 * 8, 1024 * 3, 38, "5/3/8Kb Used/free/total"},          // 37.5 %
        {16ull << 30, 8ull << 30, 50, "83886/83886/167772Kb Used/free/total"}, // cut figures
        {9216 * 1024, 9216 * 1024, 100, "0/9216/9216Kb Used/free/total"},
    };
    for (const auto &c : cases) {
        const MemoryModes::Reading reading = MemoryModes::real(physical(c.total, c.available));
        EXPECT_EQ(reading.percent, c.percent) << c.caption;
        EXPECT_EQ(reading.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(reading.fontSize, 11);
    }
}

TEST_F(MemoryModesTest, VirtualShowsUsedAndTotalOnly)
{
    // Used is 2147352576 - 2143289344 = 4063232 bytes, or 3968 Kb; the total of 2097024 Kb is cut
    // to "209702".
    const MemoryModes::Reading reading = MemoryModes::virtualMemory(address(2147352576, 2143289344));
    EXPECT_EQ(reading.caption, QStringLiteral("3968/209702Kb Used/total"));
    EXPECT_EQ(reading.percent, 100); // 99.81 %
    EXPECT_EQ(reading.fontSize, 11);

    // A 128 TiB address space: the six-character cut drops whole digits.
    const MemoryModes::Reading big = MemoryModes::virtualMemory(address(1ull << 47, (1ull << 47) - (300ull << 20)));
    EXPECT_EQ(big.caption, QStringLiteral("30720/137438Kb Used/total"));
    EXPECT_EQ(big.percent, 100);
}

TEST_F(MemoryModesTest, ZeroTotalsShowAnEmptyGaugeInsteadOfGarbage)
{
    // With a total of 0 the share would be 0 / 0, so the result has to be set to 0 instead of
    // being computed.
    EXPECT_EQ(MemoryModes::real(physical(0, 0)).percent, 0);
    EXPECT_EQ(MemoryModes::virtualMemory(address(0, 0)).percent, 0);
    EXPECT_EQ(MemoryModes::real(physical(0, 0)).caption, QStringLiteral("0/0/0Kb Used/free/total"));
}

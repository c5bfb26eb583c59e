/*
 * Runs tables of sizes through the drive summary and compares the exact text, font size and gauge
 * figure that come out. The functions get all they need as arguments, so no window or real drive
 * takes part. Free space is rounded half to even while the total is cut off, and the last test
 * pins that rounding on its own, with negative and very large values.
 */
#include "main/DriveSummary.h"
#include "system/Numbers.h"

#include <gtest/gtest.h>

using namespace DriveSummary;

TEST(DriveSummary, TextsInEachUnit)
{
    // 123456789 / 1048576 is 117.74 and shows as 118; divided by 1024 it is 120563.27 and shows as
    // 120563.
    const struct { std::int64_t free, total; Unit unit; const char *text; int font; } cases[] = {
        {123456789, 1073741824, Megabytes, "118 Free Mb / 1024 Mb Total", 12},
        {123456789, 1073741824, Kilobytes, "120563 Kb Free / 1048576 Kb Total", 11},
        {123456789, 1073741824, Bytes, "123456789/1073741824 Free/Total Bytes", 10},
        {123456789, 1073741824, None, "118 Free Mb / 1024 Mb Total", 12},        // none chosen: megabytes
        {123456789, 1073741824, Unit(7), "118 Free Mb / 1024 Mb Total", 12},
        {2560, 1 << 20, Kilobytes, "2 Kb Free / 1024 Kb Total", 11},              // 2.5 -> 2
        {3584, 1 << 20, Kilobytes, "4 Kb Free / 1024 Kb Total", 11},              // 3.5 -> 4
        {524288, 1 << 30, Megabytes, "0 Free Mb / 1024 Mb Total", 12},            // 0.5 -> 0
        {1572864, 3145727, Megabytes, "2 Free Mb / 2 Mb Total", 12},              // free rounded, total cut
        {0, 2147483647, Megabytes, "0 Free Mb / 2047 Mb Total", 12},
        {0, 2147483647, Kilobytes, "0 Kb Free / 2097151 Kb Total", 11},
        // Sizes are 64-bit: a 4 TB drive reads right, not wrapped.
        {2000393515008, 4000787030016, Megabytes, "1907724 Free Mb / 3815447 Mb Total", 12},
        {2000393515008, 4000787030016, Bytes, "2000393515008/4000787030016 Free/Total Bytes", 10},
        {-1, -1, Megabytes, "Not found Drive D", 12},
        {-1, -1, Bytes, "Not found Drive D", 10},
    };
    for (const auto &c : cases) {
        // Drive 4 is D, hence that letter in the rows with sizes of -1; the unit still picks the
        // font there.
        const Text t = text(4, c.unit, DriveSpace{c.free, c.total});
        EXPECT_EQ(t.text, QString::fromLatin1(c.text));
        EXPECT_EQ(t.fontSize, c.font) << c.text;
    }
}

TEST(DriveSummary, FreePercentAsTheGaugeShowsIt)
{
    // A total of zero or less must give 0, not a division by zero. 1 of 8 is 12.5 and goes to the
    // even 12; 3 of 8 is 37.5 and goes to 38.
    const struct { std::int64_t free, total; int gauge; } cases[] = {
        {123456789, 1073741824, 11}, {1, 8, 12}, {3, 8, 38}, {0, 0, 0}, {-1, -1, 0},
        {5, 0, 0}, {8, 8, 100}, {2000393515008, 4000787030016, 50},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Numbers::roundHalfEven(freePercent(DriveSpace{c.free, c.total})), c.gauge) << c.free;
}

TEST(DriveSummary, DriveNumbers)
{
    EXPECT_EQ(validDrive(27), 3);
    EXPECT_EQ(validDrive(255), 3);
    EXPECT_EQ(validDrive(26), 26);
    EXPECT_EQ(letterOf(3), 'C');
    EXPECT_EQ(letterOf(26), 'Z');
}

TEST(Numbers, DivRoundHalfEvenIsExact)
{
    EXPECT_EQ(Numbers::divRoundHalfEven(2560, 1024), 2);
    EXPECT_EQ(Numbers::divRoundHalfEven(3584, 1024), 4);
    EXPECT_EQ(Numbers::divRoundHalfEven(524288, 1048576), 0);
    EXPECT_EQ(Numbers::divRoundHalfEven(1572864, 1048576), 2);
    EXPECT_EQ(Numbers::divRoundHalfEven(-1, 1024), 0);
    // -1.5 lies midway between -1 and -2 and goes to the even -2.
    EXPECT_EQ(Numbers::divRoundHalfEven(-1536, 1024), -2);
    // Above 2^53 a double would lose the half.
    EXPECT_EQ(Numbers::divRoundHalfEven((std::int64_t(1) << 60) + 512, 1024), (std::int64_t(1) << 50));
    // The quotient is 2^50 + 1.5, whose even neighbour is above it; the tie before, 2^50 + 0.5,
    // goes down.
    EXPECT_EQ(Numbers::divRoundHalfEven((std::int64_t(1) << 60) + 1536, 1024), (std::int64_t(1) << 50) + 2);
}

/*
 * Checks the arithmetic behind the directory window, with no window made: the texts for a total
 * size and file count in each unit, and the column widths and positions that follow from a window
 * size. Both round exact halves to the even neighbour, so the tables hold halves that go up and
 * halves that go down.
 */
#include "storage/DirSummary.h"

#include <gtest/gtest.h>

using DirSummary::Unit;

TEST(DirSummary, TextsInEachUnit)
{
    // Units are powers of 1024: 600 bytes are 0.59 Kb, shown as 1, while 2560 are exactly 2.5 and
    // go to 2, and 3584 are 3.5 and go to 4. In bytes the full text leaves the file count out.
    const struct { std::int64_t total; int count; Unit unit; const char *full, *shortText; } cases[] = {
        {600, 3, Unit::Megabytes, "0 Mb 3 Files", "0 Mb"},
        {600, 3, Unit::Kilobytes, "1 Kb 3 Files", "1 Kb"},
        {600, 3, Unit::Bytes, "600 Bytes", "600 bytes"},
        {1572864, 1, Unit::Megabytes, "2 Mb 1 Files", "2 Mb"},   // 1.5 MiB: up to the even 2
        {2621440, 1, Unit::Megabytes, "2 Mb 1 Files", "2 Mb"},   // 2.5 MiB: down to the even 2
        {2560, 2, Unit::Kilobytes, "2 Kb 2 Files", "2 Kb"},
        {3584, 2, Unit::Kilobytes, "4 Kb 2 Files", "4 Kb"},
        {0, 0, Unit::Megabytes, "0 Mb 0 Files", "0 Mb"},
        // Totals past 2^31 bytes, and past 15 digits, stay exact.
        {6442450944, 7, Unit::Megabytes, "6144 Mb 7 Files", "6144 Mb"},
        {6442450944, 7, Unit::Kilobytes, "6291456 Kb 7 Files", "6291456 Kb"},
        {6442450944, 7, Unit::Bytes, "6442450944 Bytes", "6442450944 bytes"},
        {1234567890123456789, 9, Unit::Bytes, "1234567890123456789 Bytes", "1234567890123456789 bytes"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DirSummary::fullText(c.unit, c.total, c.count), QString::fromLatin1(c.full)) << c.total;
        EXPECT_EQ(DirSummary::shortText(c.unit, c.total), QString::fromLatin1(c.shortText)) << c.total;
    }
}

TEST(DirSummary, ResizeRule)
{
    // The design window: 470 x 278 outside, a client area 232 high.
    const DirSummary::Layout design = DirSummary::resized(470, 278, 232);
    // The grid is 40 narrower than the window, 470 - 40 = 430, and the columns take 0.5 and 0.4 of
    // it.
    EXPECT_EQ(design.gridWidth, 430);
    EXPECT_EQ(design.column0, 215);
    EXPECT_EQ(design.column1, 172);
    EXPECT_EQ(design.labelTop, 216);
    EXPECT_EQ(design.gridHeight, 152);
    // Halves go to the even neighbour: 445 x 0.5 = 222.5, 445 x 0.4 = 178.
    const DirSummary::Layout odd = DirSummary::resized(485, 300, 254);
    EXPECT_EQ(odd.column0, 222);
    EXPECT_EQ(odd.column1, 178);
    // Both heights grew by 22 over the design, and the label's top and the grid's height grow by
    // the same 22.
    EXPECT_EQ(odd.labelTop, 238);
    EXPECT_EQ(odd.gridHeight, 174);
}

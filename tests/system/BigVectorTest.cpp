/*
 * Checks that BigVector keeps its values while it grows, when it is copied or moved, and when
 * memory runs out. fill() appends rows whose size and number follow from their index, and holds()
 * works these out again, so a lost, shifted or overwritten row shows. As fill() starts at the
 * present size, a further call goes on where the last one stopped.
 */
#include "support/AddressSpaceLimit.h"
#include "system/BigVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

struct Row
{
    std::int64_t size = 0;
    // Not zero, so a new row that is merely zeroed memory would be noticed.
    std::uint32_t folder = 0xFFFFFFFF;
    std::int32_t number = 0;
};

bool holds(const BigVector<Row> &rows, std::size_t count)
{
    if (rows.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].size != std::int64_t(i) * 3 || rows[i].number != std::int32_t(i))
            return false;
    }
    return true;
}

void fill(BigVector<Row> &rows, std::size_t count)
{
    for (std::size_t i = rows.size(); i < count; ++i) {
        Row &row = rows.emplace_back();
        row.size = std::int64_t(i) * 3;
        row.number = std::int32_t(i);
    }
}

} // namespace

TEST(BigVector, KeepsItsValuesWhileGrowingFromTheHeapToMappedPages)
{
    // 16 bytes a row: the heap up to 65,536 rows, then pages copied once,
    // then pages moved.
    BigVector<Row> rows;
    // 65,536 rows of 16 bytes are 1 MiB; the counts around it step over the change from heap to
    // pages.
    for (std::size_t count : {1u, 1000u, 65'535u, 65'536u, 70'000u, 400'000u, 1'000'000u}) {
        fill(rows, count);
        ASSERT_TRUE(holds(rows, count)) << count;
        ASSERT_GE(rows.capacity(), count);
    }
    // New values are as a Row is made.
    rows.resize(1'000'010);
    EXPECT_EQ(rows.back().folder, 0xFFFFFFFFu);
    EXPECT_EQ(rows.back().size, 0);
    rows.resize(1'000'000);
    EXPECT_TRUE(holds(rows, 1'000'000));
}

TEST(BigVector, CopiesAndMovesWholeAndApart)
{
    // Empty, on the heap, and 3.2 MB in mapped pages.
    for (std::size_t count : {0u, 10u, 200'000u}) {
        BigVector<Row> rows;
        fill(rows, count);
        BigVector<Row> copy = rows;
        if (count > 0)
            copy[0].number = -1;
        EXPECT_TRUE(holds(rows, count)) << count;
        BigVector<Row> moved = std::move(rows);
        EXPECT_TRUE(holds(moved, count)) << count;
        EXPECT_EQ(rows.size(), 0u);
        // A vector that was moved from can be filled again by assignment.
        rows = moved;
        EXPECT_TRUE(holds(rows, count)) << count;
    }
}

TEST(BigVector, MemoryThatCannotBeHadChangesNothing)
{
    // From the heap, and from mapped pages.
    for (std::size_t count : {1000u, 300'000u}) {
        BigVector<Row> rows;
        fill(rows, count);
        const std::size_t capacity = rows.capacity();
        {
            // The cap holds for this block only, so the fill() below can get memory again.
            const AddressSpaceLimit limit;
            if (!limit.applied())
                GTEST_SKIP() << "the address space cannot be capped at 64 GiB here";
            // 128 GiB, twice the cap, is 2^33 rows of 16 bytes.
            EXPECT_THROW(rows.reserve((128ull << 30) / sizeof(Row)), std::bad_alloc) << count;
        }
        EXPECT_EQ(rows.capacity(), capacity) << count;
        EXPECT_TRUE(holds(rows, count)) << count;
        // One more row shows that the vector still works after the failed reserve.
        fill(rows, count + 1);
        EXPECT_TRUE(holds(rows, count + 1)) << count;
    }
}

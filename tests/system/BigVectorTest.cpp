#include "support/AddressSpaceLimit.h"
#include "system/BigVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include <unistd.h>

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

// A large block given up serves the next that asks for as much, and goes
// back to the system a moment later, or at once when told to.
TEST(BigVector, AGivenUpBlockIsKeptAMomentForTheNext)
{
    {
        BigVector<Row> first(100'000); // the thread that gives blocks back starts here
    }
    BigMemory::settle();
    const unsigned long long before = AddressSpaceLimit::mappedNow();
    const Row *first = nullptr;
    {
        BigVector<Row> rows;
        fill(rows, 1'000'000); // 16 MB
        first = rows.data();
    }
    EXPECT_GE(AddressSpaceLimit::mappedNow(), before + (16ull << 20)); // kept
    {
        BigVector<Row> again(1'000'000);
        EXPECT_EQ(again.data(), first);
        // Kept memory holds what it held: new values are still as a Row is made.
        EXPECT_EQ(again.back().folder, 0xFFFFFFFFu);
        EXPECT_EQ(again[0].size, 0);
    }
    BigMemory::settle();
    EXPECT_LT(AddressSpaceLimit::mappedNow(), before + (4ull << 20));

    {
        BigVector<Row> rows(1'000'000);
    }
    // Given back on its own within a few seconds.
    bool returned = false;
    for (int i = 0; i < 100 && !returned; ++i) {
        returned = AddressSpaceLimit::mappedNow() < before + (4ull << 20);
        if (!returned)
            usleep(50'000);
    }
    EXPECT_TRUE(returned);
}

// Memory that runs short is first looked for in what is kept.
TEST(BigVector, KeptMemoryGoesBackWhenTheSystemHasNoMore)
{
    BigMemory::settle();
    {
        BigVector<Row> kept(4'000'000); // 64 MB
    }
    bool grown = false;
    {
        const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (8ull << 20));
        if (!limit.applied())
            GTEST_SKIP() << "the address space cannot be capped here";
        // More than is kept, and more than the cap leaves beside it.
        try {
            BigVector<Row> rows(4'200'000);
            grown = rows.size() == 4'200'000;
        } catch (const std::bad_alloc &) {
        }
    }
    EXPECT_TRUE(grown);
}

#include "system/MemoryReserve.h"

#include "support/AddressSpaceLimit.h"
#include "system/BigVector.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

namespace {

bool mappable(std::size_t bytes)
{
    void *block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    ::munmap(block, bytes);
    return true;
}

} // namespace

// Room held back from everyone else is there for the work it is given to,
// and is held again after it.
TEST(MemoryReserve, KeepsRoomForTheWorkItIsSpentOn)
{
    constexpr std::size_t MiB = 1u << 20;
    MemoryReserve room;
    EXPECT_FALSE(room.spend([] { ADD_FAILURE() << "work ran with no room held"; }));
    ASSERT_TRUE(room.reserve(32 * MiB));
    BigMemory::settle();
    const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + MiB);
    if (!limit.applied())
        GTEST_SKIP() << "the address space cannot be capped here";
    EXPECT_FALSE(mappable(16 * MiB)) << "the cap does not hold";
    bool ran = false;
    EXPECT_TRUE(room.spend([&] { ran = mappable(16 * MiB); }));
    EXPECT_TRUE(ran) << "the work did not get the room";
    EXPECT_EQ(room.held(), 32 * MiB);
    EXPECT_FALSE(mappable(16 * MiB)) << "the room was not taken back";
    EXPECT_TRUE(room.reserve(16 * MiB)); // as much is held already
    EXPECT_FALSE(room.reserve(64 * MiB));
    EXPECT_EQ(room.held(), 32 * MiB) << "what was held is lost";
    // Grown where the old room and the new would not fit side by side.
    EXPECT_TRUE(room.reserve(32 * MiB + MiB / 2));
    EXPECT_EQ(room.held(), 32 * MiB + MiB / 2);
}

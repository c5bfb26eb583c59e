#include "system/linux/AllocationPolicy.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

// A large block freed and asked for again is mapped again, not kept in a
// heap: the C library's own rule would raise its threshold past the block
// at the first free and serve the second from the heap, where it stays.
TEST(AllocationPolicy, EveryLargeBlockIsMappedAndGivenBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
    AllocationPolicy::apply();
    constexpr std::size_t Block = 8u << 20;
    for (int round = 0; round < 2; ++round) {
        const std::size_t mappedBefore = mallinfo2().hblkhd;
        char *block = static_cast<char *>(std::malloc(Block));
        ASSERT_NE(block, nullptr);
        std::memset(block, round, Block);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + Block) << "round " << round;
        std::free(block);
        EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "round " << round;
    }
#endif
}

#pragma once

// How the C library hands out memory to this program. By default it raises
// its threshold for mapping a block of its own each time such a block is
// freed, after which a search's batches of found files come from the heaps
// of the threads that made them and stay there once freed: a third more
// resident memory after a large search, more or less by chance. A fixed
// threshold gives every large block back as it is freed.
namespace AllocationPolicy {

constexpr int MappedFrom = 1 << 20; // bytes

// Once, at start, before any thread is started.
void apply();

// Gives the system back the free pages of every heap: what start-up used and
// left, which the heaps would otherwise keep while the program sits idle.
void giveBackFree();

} // namespace AllocationPolicy

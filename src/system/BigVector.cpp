#include "BigVector.h"

#include "system/KeptBlocks.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// From this size on a block is mapped: well above what the heap hands out
// quickly, well below a grid of a hundred thousand rows.
constexpr std::size_t MapFrom = std::size_t(1) << 20;
// Mapped blocks come in whole huge pages: one page fault then maps 2 MB
// instead of 4 KB, and a sort of a million rows touches a hundred megabytes
// afresh.
constexpr std::size_t Huge = std::size_t(2) << 20;

std::atomic<std::size_t> inMaps{0};

std::size_t huge(std::size_t bytes)
{
    return (bytes + Huge - 1) / Huge * Huge;
}

// `bytes` of memory, on a huge page boundary so that every page of it can
// be one: a kept block when there is one, else fresh from the system.
void *mapFresh(std::size_t bytes)
{
    if (void *kept = KeptBlocks::instance().take(bytes)) {
        inMaps += bytes;
        return kept;
    }
    const std::size_t more = bytes + Huge;
    void *block = ::mmap(nullptr, more, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        // What is kept may be what is missing.
        KeptBlocks::instance().settle();
        block = ::mmap(nullptr, more, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(block);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + Huge - 1) & ~(Huge - 1));
    if (aligned > start)
        ::munmap(start, std::size_t(aligned - start));
    if (const std::size_t after = std::size_t(start + more - (aligned + bytes)); after > 0)
        ::munmap(aligned + bytes, after);
    ::madvise(aligned, bytes, MADV_HUGEPAGE);
    inMaps += bytes;
    return aligned;
}

} // namespace

std::size_t BigMemory::rounded(std::size_t bytes)
{
    return bytes >= MapFrom ? huge(bytes) : bytes;
}

void *BigMemory::grow(void *old, std::size_t oldBytes, std::size_t size, std::size_t bytes)
{
    if (bytes < MapFrom) {
        void *block = std::realloc(old, std::max<std::size_t>(bytes, 1));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    if (old && oldBytes >= MapFrom) {
        void *block = ::mremap(old, oldBytes, bytes, MREMAP_MAYMOVE);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        inMaps += bytes - oldBytes;
        return block;
    }
    void *block = mapFresh(bytes);
    if (old) {
        std::memcpy(block, old, size);
        std::free(old);
    }
    return block;
}

std::size_t BigMemory::mapped()
{
    return inMaps;
}

void BigMemory::release(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes >= MapFrom) {
        inMaps -= bytes;
        if (!KeptBlocks::instance().keep(block, bytes))
            ::munmap(block, bytes);
    } else
        std::free(block);
}

void BigMemory::settle()
{
    KeptBlocks::instance().settle();
}

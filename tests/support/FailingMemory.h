#pragma once

#include <cstddef>

// Makes every allocation of more than `bytes` on this thread fail while it
// lives, as it does when the address space is used up: memory that runs out
// where the window adds rows, and nowhere else (other threads, and small
// allocations, go on). Only in test binaries that link FailingMemory.cpp,
// which stands in for the C library's malloc, calloc and realloc.
class FailingMemory
{
public:
    // Not under AddressSanitizer, whose allocator is its own.
    static bool available();
    explicit FailingMemory(std::size_t bytes);
    ~FailingMemory();
    FailingMemory(const FailingMemory &) = delete;
    FailingMemory &operator=(const FailingMemory &) = delete;

private:
    std::size_t m_before;
};

#include "FailingMemory.h"

#include <cerrno>
#include <cstdint>

namespace {

// Constant-initialised: reading it allocates nothing.
thread_local std::size_t largest = SIZE_MAX;

[[maybe_unused]] bool refused(std::size_t size)
{
    if (size <= largest)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

FailingMemory::FailingMemory(std::size_t bytes)
    : m_before(largest)
{
    largest = bytes;
}

FailingMemory::~FailingMemory()
{
    largest = m_before;
}

// Under AddressSanitizer the allocator is its own: nothing stands in front.
#ifndef __SANITIZE_ADDRESS__

bool FailingMemory::available()
{
    return true;
}

// The C library's own, which these stand in front of.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
extern "C" void *__libc_realloc(void *old, std::size_t size);

extern "C" void *malloc(std::size_t size)
{
    return refused(size) ? nullptr : __libc_malloc(size);
}

extern "C" void *calloc(std::size_t count, std::size_t size)
{
    return count != 0 && refused(count * size) ? nullptr : __libc_calloc(count, size);
}

extern "C" void *realloc(void *old, std::size_t size)
{
    return refused(size) ? nullptr : __libc_realloc(old, size);
}

#else

bool FailingMemory::available()
{
    return false;
}

#endif

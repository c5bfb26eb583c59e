/*
 * Holds address space as an anonymous private mapping: take() maps it and release() unmaps it,
 * both keeping block and size in step, so size 0 means nothing is held.
 */
#include "MemoryReserve.h"

#include <sys/mman.h>

MemoryReserve::~MemoryReserve()
{
    release();
}

bool MemoryReserve::take(std::size_t bytes)
{
    void *block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    m_block = block;
    m_size = bytes;
    return true;
}

void MemoryReserve::release()
{
    if (m_block)
        ::munmap(m_block, m_size);
    m_block = nullptr;
    m_size = 0;
}

bool MemoryReserve::reserve(std::size_t bytes)
{
    if (m_size >= bytes)
        return true;
    // The old room goes first: both at once may not fit where the new one does.
    const std::size_t had = m_size;
    release();
    if (take(bytes))
        return true;
    // Holding 4 MB and failing to get 8 tries for the 4 again, but still returns false.
    if (had)
        take(had);
    return false;
}

bool MemoryReserve::spend(const std::function<void()> &work)
{
    if (!m_block)
        return false;
    const std::size_t size = m_size;
    release();
    // Taking the room back in a destructor makes it happen even when `work` throws.
    struct Again
    {
        MemoryReserve &reserve;
        std::size_t size;
        ~Again() { reserve.take(size); }
    } again{*this, size};
    work();
    return true;
}

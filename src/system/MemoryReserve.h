#pragma once

#include <cstddef>
#include <functional>

// Address space kept aside for work that must not run out of memory partway:
// while it is held, everyone else (the walking threads, say) meets the end of
// memory first; it is given up just before that work and taken again after.
// It is mapped and never touched, so it costs no memory, only room under a
// cap on the address space or on what may be committed.
class MemoryReserve
{
public:
    MemoryReserve() = default;
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve &) = delete;
    MemoryReserve &operator=(const MemoryReserve &) = delete;

    // Holds at least `bytes`; false when that much cannot be had.
    bool reserve(std::size_t bytes);
    // Gives the reserve up while `work` runs and takes as much again after
    // it; false, and `work` not run, when none is held.
    bool spend(const std::function<void()> &work);
    std::size_t held() const { return m_size; }

private:
    bool take(std::size_t bytes);
    void release();

    void *m_block = nullptr;
    std::size_t m_size = 0;
};

#include "BigVector.h"

#include "system/Threads.h"

#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

namespace {

// From this size on a block is mapped: well above what the heap hands out
// quickly, well below a grid of a hundred thousand rows.
constexpr std::size_t MapFrom = std::size_t(1) << 20;
// Mapped blocks come in whole huge pages: one page fault then maps 2 MB
// instead of 4 KB, and a sort of a million rows touches a hundred megabytes
// afresh.
constexpr std::size_t Huge = std::size_t(2) << 20;

std::atomic<std::size_t> inMaps{0};

// Blocks given up are kept a moment before they go back to the system, on a
// thread of their own. A sort needs as much scratch again as the one before
// it, and memory the system has to find afresh can cost far more than
// memory the program touched already (tens of milliseconds for a million
// rows on a virtual machine). Giving a large block back takes milliseconds
// too, which the window's thread no longer waits for.
class Keeper
{
public:
    static constexpr std::chrono::seconds KeepFor{2};

    static Keeper &instance()
    {
        // Never destroyed: its thread may still wait when the program ends.
        static Keeper *keeper = new Keeper;
        return *keeper;
    }

    // False when it cannot keep the block (no thread to be had): the caller gives it back.
    bool keep(void *block, std::size_t bytes)
    {
        std::lock_guard guard(m_mutex);
        if (!m_started) {
            m_started = true;
            try {
                Threads::start([this] { run(); }).detach();
                m_running = true;
            } catch (const std::exception &) {
                // No thread to be had: blocks go back at once, as before.
            }
        }
        if (!m_running)
            return false;
        try {
            m_kept.push_back({static_cast<char *>(block), bytes, Clock::now() + KeepFor});
        } catch (const std::bad_alloc &) {
            return false; // called from destructors: nothing may throw
        }
        m_wake.notify_one();
        return true;
    }

    // A kept block of at least `bytes`, the smallest there is; what it has
    // beyond `bytes` stays kept. Null when none is that large.
    void *take(std::size_t bytes)
    {
        std::lock_guard guard(m_mutex);
        Block *best = nullptr;
        for (Block &block : m_kept) {
            if (block.bytes >= bytes && (!best || block.bytes < best->bytes))
                best = &block;
        }
        if (!best)
            return nullptr;
        char *start = best->start;
        if (best->bytes > bytes) {
            best->start += bytes;
            best->bytes -= bytes;
        } else {
            *best = m_kept.back();
            m_kept.pop_back();
        }
        return start;
    }

    // Every kept block back to the system now.
    void settle()
    {
        std::vector<Block> gone;
        {
            std::lock_guard guard(m_mutex);
            gone.swap(m_kept);
        }
        for (const Block &block : gone)
            ::munmap(block.start, block.bytes);
        std::unique_lock lock(m_mutex);
        // Blocks the thread took out to give back are gone once it is idle.
        m_idle.wait(lock, [this] { return !m_returning; });
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Block
    {
        char *start;
        std::size_t bytes;
        Clock::time_point until;
    };

    void run()
    {
        // One block at a time, and nothing allocated here: a first
        // allocation on this thread would give it a heap of its own.
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_kept.empty()) {
                m_wake.wait(lock);
                continue;
            }
            std::size_t first = 0;
            for (std::size_t i = 1; i < m_kept.size(); ++i) {
                if (m_kept[i].until < m_kept[first].until)
                    first = i;
            }
            // A copy: the list may grow, and move, while this thread waits.
            const Clock::time_point until = m_kept[first].until;
            if (Clock::now() < until) {
                m_wake.wait_until(lock, until);
                continue;
            }
            const Block due = m_kept[first];
            m_kept[first] = m_kept.back();
            m_kept.pop_back();
            m_returning = true;
            lock.unlock();
            ::munmap(due.start, due.bytes);
            lock.lock();
            m_returning = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::vector<Block> m_kept;
    bool m_started = false, m_running = false, m_returning = false;
};

std::size_t huge(std::size_t bytes)
{
    return (bytes + Huge - 1) / Huge * Huge;
}

// `bytes` of memory, on a huge page boundary so that every page of it can
// be one: a kept block when there is one, else fresh from the system.
void *mapFresh(std::size_t bytes)
{
    if (void *kept = Keeper::instance().take(bytes)) {
        inMaps += bytes;
        return kept;
    }
    const std::size_t more = bytes + Huge;
    void *block = ::mmap(nullptr, more, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        // What is kept may be what is missing.
        Keeper::instance().settle();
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
        if (!Keeper::instance().keep(block, bytes))
            ::munmap(block, bytes);
    } else
        std::free(block);
}

void BigMemory::settle()
{
    Keeper::instance().settle();
}

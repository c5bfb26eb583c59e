#include "KeptBlocks.h"

#include "system/Threads.h"

#include <sys/mman.h>

#include <new>

KeptBlocks &KeptBlocks::instance()
{
    // Never destroyed: its thread may still wait when the program ends.
    static KeptBlocks *kept = new KeptBlocks;
    return *kept;
}

bool KeptBlocks::keep(void *block, std::size_t bytes)
{
    std::lock_guard guard(m_mutex);
    if (!m_started) {
        m_started = true;
        // No thread to be had: blocks go back at once.
        m_running = Threads::tryDetach([this] { run(); });
    }
    if (!m_running)
        return false;
    try {
        m_kept.push_back({static_cast<char *>(block), bytes, Clock::now() + KeepFor});
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_wake.notify_one();
    return true;
}

void *KeptBlocks::take(std::size_t bytes)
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

void KeptBlocks::settle()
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

void KeptBlocks::run()
{
    // One block at a time, and nothing allocated here: a first allocation
    // on this thread would give it a heap of its own.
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

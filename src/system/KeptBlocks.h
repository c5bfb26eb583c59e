#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Mapped blocks given up are kept a moment before they go back to the
// system, on a thread of their own. A sort needs as much scratch again as
// the one before it, and memory the system has to find afresh can cost far
// more than memory the program touched already (tens of milliseconds for a
// million rows on a virtual machine). Giving a large block back takes
// milliseconds too, which the window's thread no longer waits for.
class KeptBlocks
{
public:
    static constexpr std::chrono::seconds KeepFor{2};

    static KeptBlocks &instance();

    // False when it cannot keep the block (no thread to be had): the caller
    // gives it back. Never throws: it is called from destructors.
    bool keep(void *block, std::size_t bytes);
    // A kept block of at least `bytes`, the smallest there is; what it has
    // beyond `bytes` stays kept. Null when none is that large.
    void *take(std::size_t bytes);
    // Every kept block back to the system now.
    void settle();

private:
    KeptBlocks() = default;
    using Clock = std::chrono::steady_clock;
    struct Block
    {
        char *start;
        std::size_t bytes;
        Clock::time_point until;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::vector<Block> m_kept;
    bool m_started = false, m_running = false, m_returning = false;
};

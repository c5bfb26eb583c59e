/*
 * Starts threads, first spending a shared atomic count of refusals set by refuseNext.
 */
#include "Threads.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace Threads {

namespace {
std::atomic<int> refusals{0};
} // namespace

std::thread start(std::function<void()> work)
{
    for (int left = refusals.load(); left > 0;) {
        // A failed exchange reloads left, so concurrent starts never spend one refusal twice.
        if (refusals.compare_exchange_weak(left, left - 1))
            throw std::system_error(EAGAIN, std::generic_category(), "thread");
    }
    return std::thread(std::move(work));
}

void refuseNext(int count)
{
    refusals = count;
}

} // namespace Threads

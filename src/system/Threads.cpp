/*
 * Thread creation funnels through start(), which first uses up a shared count of pretended
 * refusals; the try variants turn its exceptions into an empty thread or false.
 */
#include "Threads.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

namespace Threads {

namespace {
std::atomic<int> refusals{0};
} // namespace

std::thread start(std::function<void()> work)
{
    for (int left = refusals.load(); left > 0;) {
        // A failed exchange reloads `left`, so concurrent starts cannot spend the same refusal,
        // and the loop ends once none remain.
        if (refusals.compare_exchange_weak(left, left - 1))
            throw std::system_error(EAGAIN, std::generic_category(), "thread");
    }
    return std::thread(std::move(work));
}

std::thread tryStart(std::function<void()> work)
{
    try {
        return start(std::move(work));
    } catch (const std::system_error &) {
        return {};
    } catch (const std::bad_alloc &) {
        return {};
    }
}

bool tryDetach(std::function<void()> work)
{
    std::thread thread = tryStart(std::move(work));
    if (!thread.joinable())
        return false;
    thread.detach();
    return true;
}

void refuseNext(int count)
{
    refusals = count;
}

} // namespace Threads

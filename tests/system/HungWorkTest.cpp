#include "system/HungWork.h"
#include "system/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Work that holds its thread until let go, as a system call on a hung mount
// does. It lets go on every way out of a test, a failed assertion included,
// and waits for the work to leave it: a failure then fails, never hangs.
struct Latch
{
    ~Latch()
    {
        letGo();
        std::unique_lock lock(mutex);
        left.wait(lock, [this] { return inside == 0; });
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        ++waiting;
        ++inside;
        opened.wait(lock, [this] { return open; });
        --inside;
        left.notify_all();
    }
    void letGo()
    {
        {
            std::lock_guard guard(mutex);
            open = true;
        }
        opened.notify_all();
    }
    std::mutex mutex;
    std::condition_variable opened, left;
    bool open = false;
    int waiting = 0;
    int inside = 0;
};

template <typename Condition>
bool eventually(Condition condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return condition();
}

} // namespace

TEST(HungWork, WorkGivenUpOnHoldsLaterWorkOfItsMountOnItsThread)
{
    Latch hung;
    std::atomic<std::thread::id> first, second;
    std::atomic<bool> otherRan{false};
    const auto stuck = HungWork::start("/mnt/share", [&] {
        first = std::this_thread::get_id();
        hung.wait();
    });
    ASSERT_TRUE(eventually([&] { return first.load() != std::thread::id(); }));
    stuck->giveUp();
    EXPECT_EQ(HungWork::stuck(), 1);

    // Tried again: it waits, and asks for no thread (one would be refused).
    Threads::refuseNext(1);
    const auto again = HungWork::start("/mnt/share", [&] { second = std::this_thread::get_id(); });
    EXPECT_EQ(HungWork::waiting(), 1);
    Threads::refuseNext(0);
    // Another mount is not held up.
    HungWork::start("/home", [&] { otherRan = true; });
    EXPECT_TRUE(eventually([&] { return otherRan.load(); }));

    // The share answers: the waiting work runs after, on the same thread.
    hung.letGo();
    ASSERT_TRUE(eventually([&] { return second.load() != std::thread::id(); }));
    EXPECT_EQ(second.load(), first.load());
    EXPECT_TRUE(eventually([] { return HungWork::stuck() == 0 && HungWork::waiting() == 0; }));

    // Once that is over, work of the mount gets a thread of its own again.
    std::atomic<bool> ran{false};
    HungWork::start("/mnt/share", [&] { ran = true; });
    EXPECT_TRUE(eventually([&] { return ran.load(); }));
}

TEST(HungWork, WorkGivenUpBeforeItBeganNeverRuns)
{
    Latch hung;
    const auto stuck = HungWork::start("/mnt/nfs", [&] { hung.wait(); });
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(hung.mutex);
        return hung.waiting == 1;
    }));
    stuck->giveUp();
    std::atomic<int> later{0};
    const auto dropped = HungWork::start("/mnt/nfs", [&] { ++later; });
    const auto kept = HungWork::start("/mnt/nfs", [&] { later += 10; });
    EXPECT_EQ(HungWork::waiting(), 2);
    EXPECT_TRUE(dropped->giveUp()); // never began, never will
    EXPECT_EQ(HungWork::waiting(), 1);
    hung.letGo();
    EXPECT_TRUE(eventually([&] { return later.load() == 10; }));
    EXPECT_FALSE(kept->giveUp()); // ended: nothing to drop
    EXPECT_TRUE(eventually([] { return HungWork::stuck() == 0 && HungWork::waiting() == 0; }));
    EXPECT_EQ(later.load(), 10);
}

TEST(HungWork, WorkThatEndsLeavesNothingBehind)
{
    std::atomic<bool> ran{false};
    const auto job = HungWork::start("/", [&] { ran = true; });
    ASSERT_TRUE(eventually([&] { return ran.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(job->giveUp());
    EXPECT_EQ(HungWork::stuck(), 0);
    // Refused like any thread when the system has none to give.
    Threads::refuseNext(1);
    EXPECT_THROW(HungWork::start("/", [] {}), std::system_error);
}

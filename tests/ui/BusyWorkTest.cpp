#include "ui/BusyWork.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <new>

namespace {

// Ends every waiting loop after `ms`, as a request to end the program does:
// a wait that is never told its work is done then gives up instead of hanging.
struct Watchdog
{
    explicit Watchdog(int ms) { QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(1); }); }
};

} // namespace

TEST(BusyWork, WorkThatOutlastsTheFirstWaitEndsTheWaitAsSoonAsItIsDone)
{
    // Past the first 30 ms the window's loop runs: the work's end wakes it,
    // and meanwhile the progress is told every tenth of a second.
    const Watchdog watchdog(5000);
    int progress = 0;
    QElapsedTimer clock;
    clock.start();
    const BusyWork::Result result =
        BusyWork::run({}, [](const std::atomic<bool> &) { QThread::msleep(250); }, [&progress] { ++progress; });
    EXPECT_TRUE(result);
    EXPECT_TRUE(result.refused.isEmpty());
    EXPECT_LT(clock.elapsed(), 4000) << "the wait was not told the work had ended";
    EXPECT_GE(progress, 2);

    // Work begun earlier and ended before its wait: the wait returns at once.
    const std::shared_ptr<BusyWork::Started> started = BusyWork::start({}, [](const std::atomic<bool> &) {});
    QThread::msleep(50);
    EXPECT_TRUE(BusyWork::wait(*started));
}

TEST(BusyWork, MemoryThatRunsOutInTheWorkIsARefusal)
{
    const BusyWork::Result result = BusyWork::run({}, [](const std::atomic<bool> &) { throw std::bad_alloc(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(result.refused, QStringLiteral("Cannot allocate memory"));
}

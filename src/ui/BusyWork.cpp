/*
 * Runs a job on a worker thread and keeps the calling thread's event loop turning until the job
 * ends, the user gives up or the program quits. Worker and waiter meet in a Shared block that both
 * hold, so an abandoned job can still record its end after the waiter has left. The mutex guards
 * done, failed and the pointer to the waiting loop; cancel is atomic and is read without it.
 */
#include "BusyWork.h"

#include "system/HungWork.h"
#include "ui/InputHold.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

struct Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QString failed; // why the work ended before its end: memory ran out
    std::atomic<bool> cancel{false};
    QEventLoop *waiting = nullptr; // told when the work is done; under the mutex
};

} // namespace

class BusyWork::Started
{
public:
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    // Null when no thread could be started; refused then holds the reason.
    std::shared_ptr<HungWork::Job> job;
    QString refused;

    bool done()
    {
        std::lock_guard guard(shared->mutex);
        return shared->done;
    }
    Result result()
    {
        std::lock_guard guard(shared->mutex);
        return {shared->failed.isEmpty(), shared->failed};
    }
};

BusyWork::Result BusyWork::run(const QByteArray &key, std::function<void(const std::atomic<bool> &cancel)> work,
                               const std::function<void()> &progress)
{
    return wait(*start(key, std::move(work)), progress);
}

std::shared_ptr<BusyWork::Started> BusyWork::start(const QByteArray &key,
                                                   std::function<void(const std::atomic<bool> &cancel)> work)
{
    auto started = std::make_shared<Started>();
    try {
        // Captures the Shared block, not Started, so the running job does not depend on the caller
        // keeping its handle.
        started->job = HungWork::start(key, [shared = started->shared, work = std::move(work)] {
            QString failed;
            try {
                work(shared->cancel);
            } catch (const std::bad_alloc &) {
                failed = QString::fromLocal8Bit(std::strerror(ENOMEM));
            }
            {
                std::lock_guard guard(shared->mutex);
                shared->done = true;
                shared->failed = std::move(failed);
                // Posted under the mutex: the loop is not gone before its event is.
                if (shared->waiting)
                    QMetaObject::invokeMethod(shared->waiting, &QEventLoop::quit, Qt::QueuedConnection);
            }
            shared->finished.notify_all();
        });
    } catch (const std::system_error &error) {
        started->refused = QString::fromLocal8Bit(error.code().message());
    }
    return started;
}

void BusyWork::giveUp(Started &work)
{
    if (!work.job)
        return;
    work.shared->cancel = true;
    work.job->giveUp();
}

BusyWork::Result BusyWork::wait(Started &work, const std::function<void()> &progress)
{
    if (!work.job)
        return {false, work.refused};
    const std::shared_ptr<Shared> &shared = work.shared;
    {
        std::unique_lock lock(shared->mutex);
        // Short work returns here without an event loop. The predicate also lets work that
        // finished before the wait return at once.
        if (shared->finished.wait_for(lock, std::chrono::milliseconds(30), [&] { return shared->done; }))
            return {shared->failed.isEmpty(), shared->failed};
    }

    QEventLoop loop;
    {
        std::lock_guard guard(shared->mutex);
        // The work may have ended between the two locks. Testing done and setting waiting under
        // one lock means the worker is either seen as done here or finds the loop to quit.
        if (shared->done)
            return {shared->failed.isEmpty(), shared->failed};
        shared->waiting = &loop;
    }
    // However the loop ends, the work no longer tells it.
    const std::unique_ptr<Shared, void (*)(Shared *)> unhook(shared.get(), [](Shared *s) {
        // The guard is declared after the loop and so runs before the loop is destroyed; the
        // worker cannot post to a loop that is gone.
        std::lock_guard guard(s->mutex);
        s->waiting = nullptr;
    });
    const InputHold hold([&loop] { loop.quit(); }); // Escape gives up
    QTimer tell;
    if (progress) {
        QObject::connect(&tell, &QTimer::timeout, &loop, progress);
        // Reports once right away, as the timer first fires only after 100 ms.
        progress();
        tell.start(100);
    }
    bool cursorShown = false;
    // The loop is the timer's context, so a wait shorter than 500 ms drops the shot along with its
    // reference to cursorShown.
    QTimer::singleShot(500, &loop, [&cursorShown] {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        cursorShown = true;
    });
    // Ends when the work is done, on Escape, or when the program is asked to
    // end. Work done before now told a loop not yet running.
    if (!work.done())
        loop.exec();
    if (cursorShown)
        QGuiApplication::restoreOverrideCursor();
    // Asks the work itself, not why the loop ended: work that finished just as Escape was pressed
    // still counts as ended.
    if (work.done())
        return work.result();
    giveUp(work);
    // An empty refused tells giving up apart from a thread that could not start.
    return {false, {}};
}

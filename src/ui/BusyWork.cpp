#include "BusyWork.h"

#include "system/HungWork.h"
#include "ui/InputHold.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace {

struct Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> cancel{false};
};

} // namespace

BusyWork::Result BusyWork::run(const QByteArray &key, std::function<void(const std::atomic<bool> &cancel)> work,
                               const std::function<void()> &progress)
{
    const auto shared = std::make_shared<Shared>();
    std::shared_ptr<HungWork::Job> job;
    try {
        job = HungWork::start(key, [shared, work = std::move(work)] {
            work(shared->cancel);
            {
                std::lock_guard guard(shared->mutex);
                shared->done = true;
            }
            shared->finished.notify_all();
        });
    } catch (const std::system_error &error) {
        return {false, QString::fromLocal8Bit(error.code().message())};
    }
    auto done = [&shared] {
        std::lock_guard guard(shared->mutex);
        return shared->done;
    };
    {
        std::unique_lock lock(shared->mutex);
        if (shared->finished.wait_for(lock, std::chrono::milliseconds(30), [&] { return shared->done; }))
            return {true, {}};
    }

    QEventLoop loop;
    const InputHold hold([&loop] { loop.quit(); }); // Escape gives up
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    QTimer tell;
    if (progress) {
        QObject::connect(&tell, &QTimer::timeout, &loop, progress);
        progress();
        tell.start(100);
    }
    bool cursorShown = false;
    QTimer::singleShot(500, &loop, [&cursorShown] {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        cursorShown = true;
    });
    // Ends when the work is done, on Escape, or when the program is asked to end.
    loop.exec();
    if (cursorShown)
        QGuiApplication::restoreOverrideCursor();
    if (done())
        return {true, {}};
    shared->cancel = true;
    job->giveUp();
    return {false, {}};
}

#include "BusyWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Shared
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> cancel{false};
};

// Holds back the user's input while the work runs; Escape ends the wait.
class InputHold : public QObject
{
public:
    explicit InputHold(QEventLoop &loop)
        : m_loop(loop)
    {
    }
    bool gaveUp = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: // comes first, when a shortcut could take the key
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                gaveUp = true;
                m_loop.quit();
            }
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return event->spontaneous(); // the window's close button waits too
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QEventLoop &m_loop;
};

} // namespace

bool BusyWork::run(std::function<void(const std::atomic<bool> &cancel)> work)
{
    const auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        work(shared->cancel);
        {
            std::lock_guard guard(shared->mutex);
            shared->done = true;
        }
        shared->finished.notify_all();
    }).detach();
    auto done = [&shared] {
        std::lock_guard guard(shared->mutex);
        return shared->done;
    };
    {
        std::unique_lock lock(shared->mutex);
        if (shared->finished.wait_for(lock, std::chrono::milliseconds(30), [&] { return shared->done; }))
            return true;
    }

    QEventLoop loop;
    InputHold hold(loop);
    qApp->installEventFilter(&hold);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    bool cursorShown = false;
    QTimer::singleShot(500, &loop, [&cursorShown] {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        cursorShown = true;
    });
    // Ends when the work is done, on Escape, or when the program is asked to end.
    loop.exec();
    qApp->removeEventFilter(&hold);
    if (cursorShown)
        QGuiApplication::restoreOverrideCursor();
    if (done())
        return true;
    shared->cancel = true;
    return false;
}

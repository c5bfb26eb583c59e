#include "PaintThreads.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace PaintThreads {

namespace {

// Each of `count` tasks holds its thread until all have one, so that each
// runs on a thread of its own; a thread that could not be started never
// comes, and the others let go after a second.
struct Gathering
{
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    int here = 0;
};

} // namespace

QThreadPool *pool()
{
    // From Qt 6.6 on the raster engine paints with a pool that Qt Gui keeps
    // for itself and names only in Qt's private interface; before, with the
    // global one.
    using Instance = QThreadPool *(*)();
    if (const auto gui = reinterpret_cast<Instance>(::dlsym(RTLD_DEFAULT, "_ZN18QThreadPoolPrivate13qtGuiInstanceEv")))
        return gui();
    return QThreadPool::globalInstance();
}

void keep(int count)
{
    QThreadPool *painting = pool();
    if (!painting)
        return;
    count = std::clamp(QThread::idealThreadCount(), 1, std::max(count, 1));
    // Never more threads than are started now, and none of them ever ends.
    painting->setExpiryTimeout(-1);
    painting->setMaxThreadCount(count);
    const auto gathering = std::make_shared<Gathering>();
    gathering->count = count;
    for (int i = 0; i < count; ++i) {
        painting->start(QRunnable::create([gathering] {
            std::unique_lock lock(gathering->mutex);
            ++gathering->here;
            gathering->arrived.notify_all();
            gathering->arrived.wait_for(lock, std::chrono::seconds(1),
                                        [&] { return gathering->here == gathering->count; });
        }));
    }
}

} // namespace PaintThreads

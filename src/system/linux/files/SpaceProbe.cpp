/*
 * Runs each size query on a detached thread and waits for its answer up to a deadline. spaces()
 * first starts or joins a query for every mount, then collects the results in the order asked.
 * Callers and workers meet in a shared State, whose mutex guards the map of running queries and
 * their results; a worker holds its own reference to it.
 */
#include "SpaceProbe.h"

#include "system/Threads.h"

#include <sys/statvfs.h>

#include <QHash>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One running query, held by the map, its worker and every caller waiting for it. `result` counts
// only once `done` is set, both under the mutex.
struct Pending
{
    bool done = false;
    DriveSpace result;
    Clock::time_point deadline;
};

// Checks by division, as the product itself could wrap. With 4096-byte units, 2^51 blocks would
// make 2^63, one more than fits, and give the maximum instead.
std::int64_t clampedProduct(unsigned long long blocks, unsigned long long size)
{
    if (size != 0 && blocks > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) / size)
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(blocks * size);
}

} // namespace

// Shared with the worker threads, which may outlive the probe.
struct SpaceProbe::State
{
    // Set in the constructor before any worker exists and not changed later, so workers call it
    // without the lock.
    Query query;
    std::chrono::milliseconds bound;
    std::mutex mutex;
    std::condition_variable finished;
    QHash<QByteArray, std::shared_ptr<Pending>> inFlight;
};

SpaceProbe::SpaceProbe(Query query, std::chrono::milliseconds bound)
    : m_state(std::make_shared<State>())
{
    m_state->query = std::move(query);
    m_state->bound = bound;
}

SpaceProbe::~SpaceProbe() = default;

SpaceProbe::Query SpaceProbe::statvfsQuery()
{
    return [](const QByteArray &mountPoint) {
        struct statvfs info {};
        if (statvfs(mountPoint.constData(), &info) != 0)
            return DriveSpace{};
        const unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
        // Never more free than in all, whatever the filesystem claims.
        return DriveSpace{clampedProduct(std::min(info.f_bavail, info.f_blocks), unit), clampedProduct(info.f_blocks, unit)};
    };
}

DriveSpace SpaceProbe::space(const QByteArray &mountPoint, bool askHere)
{
    return spaces({mountPoint}, {askHere}).value(0);
}

QList<DriveSpace> SpaceProbe::spaces(const QList<QByteArray> &mountPoints, const QList<bool> &askHere)
{
    const std::shared_ptr<State> state = m_state;
    const Clock::time_point now = Clock::now();
    QList<std::shared_ptr<Pending>> waits;

    std::unique_lock lock(state->mutex);
    for (qsizetype i = 0; i < mountPoints.size(); ++i) {
        const QByteArray &mountPoint = mountPoints[i];
        // A query still running is joined with its original deadline: with a bound of 2 seconds, a
        // call 1.5 seconds after its start waits half a second more. A mount listed twice shares
        // one query in the same way.
        std::shared_ptr<Pending> pending = state->inFlight.value(mountPoint);
        if (!pending) {
            pending = std::make_shared<Pending>();
            pending->deadline = now + state->bound;
            state->inFlight.insert(mountPoint, pending);
            try {
                Threads::start([state, pending, mountPoint] {
                    // Runs without the lock, so a hanging filesystem holds up neither other
                    // workers nor callers.
                    const DriveSpace result = state->query(mountPoint);
                    std::lock_guard guard(state->mutex);
                    pending->result = result;
                    pending->done = true;
                    // Once out of the map, the next call for this mount asks afresh; present
                    // waiters keep their own pointer.
                    if (state->inFlight.value(mountPoint) == pending)
                        state->inFlight.remove(mountPoint);
                    state->finished.notify_all();
                }).detach();
            } catch (const std::system_error &) {
                // No thread to be had: a local filesystem is asked here, as
                // it answers at once; one that may hang counts as not ready.
                state->inFlight.remove(mountPoint);
                // A list shorter than the mounts, such as the default empty one, reads as false.
                if (askHere.value(i)) {
                    // Unlocked meanwhile, so that workers already started can deliver their
                    // results.
                    lock.unlock();
                    const DriveSpace result = state->query(mountPoint);
                    lock.lock();
                    pending->result = result;
                }
                pending->done = true;
            }
        }
        waits << pending;
    }

    QList<DriveSpace> results;
    for (const std::shared_ptr<Pending> &pending : waits) {
        // A query that already hangs past its deadline answers -1 at once.
        state->finished.wait_until(lock, pending->deadline, [&] { return pending->done; });
        results << (pending->done ? pending->result : DriveSpace{});
    }
    return results;
}

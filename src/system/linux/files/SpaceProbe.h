#pragma once

#include "system/Drive.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>

// Asks filesystem sizes on worker threads, so that a drive that hangs (a
// network share whose server went away) costs the caller at most the bound.
// At most one query is in flight per mount point: while one hangs, later
// calls for that mount answer -1 at once instead of piling up threads.
class SpaceProbe
{
public:
    using Query = std::function<DriveSpace(const QByteArray &mountPoint)>;

    explicit SpaceProbe(Query query = statvfsQuery(),
                        std::chrono::milliseconds bound = std::chrono::milliseconds(2000));
    ~SpaceProbe();

    DriveSpace space(const QByteArray &mountPoint, bool askHere = false);
    // All at once, under one shared deadline. Where no thread can be started
    // for a query (the system's limit on processes reached), a mount whose
    // `askHere` is true (a local filesystem, which answers at once) is asked
    // on the caller's thread; the others then count as not ready.
    QList<DriveSpace> spaces(const QList<QByteArray> &mountPoints, const QList<bool> &askHere = {});

    // statvfs: total blocks and the blocks free to an unprivileged user, as df shows them.
    static Query statvfsQuery();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

#pragma once

#include "storage/DirectoryScan.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class FileSystem;

// A directory scan read on a worker while the window watches it: how many
// files it has read so far, and the rows read until the window takes them.
// A worker still reading after that (a drive that stopped answering, then
// came back) adds nothing more.
class LiveScan
{
public:
    // On the worker.
    void read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel);
    // On the worker, once read() ran to its end: puts the rows in order with
    // `order` (which says whether it did), unless the window took them
    // first. Sorting a million rows would otherwise hold the window.
    void arrange(const std::function<bool(GridRows &rows)> &order);

    // On another worker: hands `visit` the names of the directory's
    // sub-folders once this read knows them, as FileSystem::listFolders
    // would. Returns 0, the errno of a directory that could not be read,
    // ECANCELED when `cancel` is set meanwhile, or NotShared when this read
    // stopped before it knew them or cannot tell them before its end: the
    // caller reads them itself then.
    static constexpr int NotShared = -1;
    int folders(const std::function<void(const char *name, std::size_t length)> &visit,
                const std::atomic<bool> *cancel);

    qint32 count() const { return m_count.load(std::memory_order_relaxed); }
    // What was read: all of it once the read ended, else what it read until
    // now. Waits while the rows are being put in order: that cannot hang,
    // as reading can, and is soon over.
    DirectoryScan take();
    // Waits up to `most` for the read to end, and says whether it did: a
    // read told to stop hands over what it read so far first.
    bool awaitEnd(std::chrono::milliseconds most);
    // Of the rows taken: whether the reading had ended, and whether `order` put them in order.
    bool finished() const { return m_finished; }
    bool ordered() const { return m_ordered; }

private:
    std::mutex m_mutex;
    std::condition_variable m_arranged;
    std::condition_variable m_foldersKnown;
    DirectoryScan m_scan;
    QList<QByteArray> m_folders;
    bool m_haveFolders = false;
    bool m_foldersUnshared = false; // the reading cannot tell them early
    bool m_readEnded = false;
    int m_readError = 0;
    bool m_taken = false;
    bool m_finished = false;
    bool m_arranging = false;
    bool m_ordered = false;
    std::atomic<qint32> m_count{0};
};

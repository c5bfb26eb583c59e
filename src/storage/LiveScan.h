#pragma once

#include "storage/DirectoryScan.h"

#include <QByteArray>

#include <atomic>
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

    qint32 count() const { return m_count.load(std::memory_order_relaxed); }
    // What was read: all of it once the read ended, else what it read until now.
    DirectoryScan take();

private:
    std::mutex m_mutex;
    DirectoryScan m_scan;
    bool m_taken = false;
    std::atomic<qint32> m_count{0};
};

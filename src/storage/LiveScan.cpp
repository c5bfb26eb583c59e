#include "LiveScan.h"

#include "system/FileSystem.h"

#include <cerrno>
#include <new>

void LiveScan::read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel)
{
    int error = 0;
    bool outOfMemory = false;
    try {
        error = files.list(
            directory,
            [this](const FileSystem::Entry &entry) {
                std::lock_guard guard(m_mutex);
                if (m_taken)
                    return;
                m_scan.add(entry);
                m_count.store(m_scan.count, std::memory_order_relaxed);
            },
            cancel);
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    std::lock_guard guard(m_mutex);
    if (!m_taken) {
        m_scan.error = error;
        m_scan.outOfMemory = outOfMemory;
        m_finished = error != ECANCELED;
    }
}

void LiveScan::arrange(const std::function<bool(GridRows &rows)> &order)
{
    DirectoryScan mine;
    {
        std::lock_guard guard(m_mutex);
        if (m_taken || !m_finished)
            return;
        m_arranging = true;
        mine = std::move(m_scan);
    }
    bool ordered = false;
    try {
        ordered = order(mine.rows);
    } catch (const std::bad_alloc &) {
        // The window tries again, as it would with rows it read itself.
    }
    {
        std::lock_guard guard(m_mutex);
        m_scan = std::move(mine);
        m_arranging = false;
        m_ordered = ordered;
    }
    m_arranged.notify_all();
}

DirectoryScan LiveScan::take()
{
    std::unique_lock lock(m_mutex);
    m_arranged.wait(lock, [this] { return !m_arranging; });
    m_taken = true;
    return std::move(m_scan);
}

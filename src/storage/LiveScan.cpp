#include "LiveScan.h"

#include "system/FileSystem.h"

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
    }
}

DirectoryScan LiveScan::take()
{
    std::lock_guard guard(m_mutex);
    m_taken = true;
    return std::move(m_scan);
}

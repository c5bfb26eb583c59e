#include "LiveScan.h"

#include "system/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <new>

void LiveScan::read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel)
{
    int error = 0;
    bool outOfMemory = false;
    try {
        error = files.listSharingFolders(
            directory,
            [this](const FileSystem::Entry &entry) {
                std::lock_guard guard(m_mutex);
                if (m_taken)
                    return;
                m_scan.add(entry);
                m_count.store(m_scan.count, std::memory_order_relaxed);
            },
            [this](const QList<QByteArray> *names) {
                {
                    std::lock_guard guard(m_mutex);
                    if (names)
                        m_folders = *names;
                    m_haveFolders = names != nullptr;
                    m_foldersUnshared = names == nullptr;
                }
                m_foldersKnown.notify_all();
            },
            cancel);
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    {
        std::lock_guard guard(m_mutex);
        // Set even when the rows are already taken, because folders() waits on it. Running out of
        // memory leaves the error at 0 and still counts as finished; ECANCELED does not.
        m_readEnded = true;
        m_readError = error;
        if (!m_taken) {
            m_scan.error = error;
            m_scan.outOfMemory = outOfMemory;
            m_finished = error != ECANCELED;
        }
    }
    m_foldersKnown.notify_all();
}

int LiveScan::folders(const std::function<void(const char *name, std::size_t length)> &visit,
                      const std::atomic<bool> *cancel)
{
    QList<QByteArray> names;
    {
        std::unique_lock lock(m_mutex);
        // Woken by the read; a give-up is looked for between naps.
        while (!m_haveFolders && !m_foldersUnshared && !m_readEnded) {
            if (cancel && cancel->load())
                return ECANCELED;
            m_foldersKnown.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (m_foldersUnshared)
            return NotShared;
        // A cancelled read, or one that ended without an error before telling its folders, gives
        // NotShared; an error such as EACCES is passed on.
        if (!m_haveFolders)
            return m_readError != 0 && m_readError != ECANCELED ? m_readError : NotShared;
        // Copied so that `visit` runs without the lock and cannot hold up the read.
        names = m_folders;
    }
    for (const QByteArray &name : std::as_const(names))
        visit(name.constData(), std::size_t(name.size()));
    return 0;
}

void LiveScan::arrange(const std::function<bool(GridRows &rows)> &order)
{
    DirectoryScan mine;
    {
        std::lock_guard guard(m_mutex);
        if (m_taken || !m_finished)
            return;
        // While the rows are out here m_scan is a moved-from shell; the flag makes take() wait
        // until they are back.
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

bool LiveScan::awaitEnd(std::chrono::milliseconds most)
{
    std::unique_lock lock(m_mutex);
    return m_foldersKnown.wait_for(lock, most, [this] { return m_readEnded; });
}

DirectoryScan LiveScan::take()
{
    std::unique_lock lock(m_mutex);
    m_arranged.wait(lock, [this] { return !m_arranging; });
    m_taken = true;
    return std::move(m_scan);
}

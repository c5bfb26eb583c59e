/*
 * Runs a tree walk as a HungWork job and hands its matches to another thread in batches. The job
 * and the SearchRun share ownership of one Shared block, so a walk that outlives the SearchRun
 * still has valid state to write to. The walk appends to the pending batch under the mutex, and
 * take() swaps that batch for an empty one. Because `done` is set after the last append, a caller
 * that sees finished() and then takes once more gets all that was left.
 */
#include "SearchRun.h"

#include "system/FileSystem.h"

#include <atomic>
#include <mutex>
#include <system_error>

struct SearchRun::Shared
{
    std::mutex mutex;
    Batch pending;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    FileSystem::Walk walk;
    QByteArray maskFolder; // set before the walk starts, read by take()
    QString refused;
};

SearchRun::SearchRun(FileSystem &files, const QByteArray &root, const FileMask &mask, const QByteArray &mount)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->maskFolder = mask.folder();
    try {
        // The root and the mask are copied into the job, but `files` is held by reference and must
        // outlive the walk.
        m_job = HungWork::start(mount, [shared = m_shared, &files, root, mask] {
            FileSystem::Walk &walk = shared->walk;
            walk.root = root;
            walk.maskFolder = mask.folder();
            walk.match = [&mask](const char *name, std::size_t length) { return mask.matches(name, length); };
            walk.found = [&shared](const QByteArray &folder, const FileSystem::Entry &entry) {
                std::lock_guard guard(shared->mutex);
                Batch &batch = shared->pending;
                // Files of one folder come one after the other: the folder is kept once.
                if (batch.folders.isEmpty() || batch.folders.back() != folder)
                    batch.folders.append(folder);
                // Indexes and offsets count within this batch alone: "x.txt" then "y" in its first
                // folder give folder 0, name 0, length 5 and folder 0, name 5, length 1.
                batch.found.push_back({std::int32_t(batch.folders.size() - 1), std::uint32_t(batch.names.size()),
                                       std::uint32_t(entry.length), entry.size, entry.identity});
                batch.names.append(entry.name, qsizetype(entry.length));
            };
            walk.cancel = &shared->cancel;
            try {
                files.walk(walk);
            } catch (const std::bad_alloc &) {
                walk.outOfMemory = true;
            }
            shared->done = true;
        });
    } catch (const std::system_error &error) {
        m_shared->refused = QString::fromLocal8Bit(error.code().message());
        // No job will set this, and a caller polling finished() would otherwise wait for ever.
        m_shared->done = true;
    }
}

QString SearchRun::refused() const
{
    return m_shared->refused;
}

SearchRun::~SearchRun()
{
    cancel();
}

void SearchRun::cancel()
{
    m_shared->cancel = true;
    // A walk still waiting behind a hung one never begins: it is over now.
    if (m_job && m_job->giveUp())
        m_shared->done = true;
}

bool SearchRun::finished() const
{
    return m_shared->done;
}

SearchRun::Batch SearchRun::take()
{
    std::lock_guard guard(m_shared->mutex);
    Batch batch = std::exchange(m_shared->pending, Batch{});
    batch.maskFolder = m_shared->maskFolder;
    return batch;
}

int SearchRun::unreadable() const
{
    return m_shared->walk.unreadable;
}

bool SearchRun::outOfDescriptors() const
{
    return m_shared->walk.outOfDescriptors;
}

bool SearchRun::outOfMemory() const
{
    return m_shared->walk.outOfMemory;
}

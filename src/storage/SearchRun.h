#pragma once

#include "storage/FileMask.h"
#include "system/FileSystem.h"
#include "system/HungWork.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>


// A search of a tree for the files a mask matches, walked on a worker
// thread; what it finds comes over in batches, taken whenever the
// user-interface thread likes. The walk goes on to its end, or stops soon
// after cancel(); a walk held up by a drive that stops answering outlives
// its SearchRun harmlessly, and holds any later walk of that mount behind
// it rather than another thread.
class SearchRun
{
public:
    struct Batch
    {
        QList<QByteArray> folders; // each ending in "/"
        QByteArray maskFolder;     // where below each folder its files lie
        QByteArray names;          // the names found, one after the other
        struct Found
        {
            std::int32_t folder;
            std::uint32_t name;
            std::uint32_t length;
            std::int64_t size;
            FileSystem::Identity identity;
        };
        std::vector<Found> found;
    };

    // Starts walking `root`, a folder ending in "/", on the drive mounted at `mount`.
    SearchRun(FileSystem &files, const QByteArray &root, const FileMask &mask, const QByteArray &mount);
    ~SearchRun();
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    // Why the walk could not start (no thread to be had); empty when it runs.
    QString refused() const;

    void cancel();
    bool finished() const;
    // What was found since the last take.
    Batch take();
    // Folders that could not be read, so far.
    int unreadable() const;
    // Whether the walk stopped early for want of memory.
    bool outOfMemory() const;
    // Whether folders went unread because the program or the system had no
    // file descriptor left.
    bool outOfDescriptors() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<HungWork::Job> m_job;
};

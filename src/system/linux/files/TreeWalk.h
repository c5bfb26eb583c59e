#pragma once

#include "system/FileSystem.h"

#include <QSet>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// One walk of LinuxFileSystem. Helper threads read folders ahead (each
// folder once, by its full path, fstatat only for the entries that match and
// are not known folders), while the walking thread hands the finds over in
// the walk's own order: a folder's matches, then its sub-folders depth first.
class TreeWalk
{
public:
    explicit TreeWalk(FileSystem::Walk &walk);
    ~TreeWalk();
    void run();

private:
    struct Folder;
    void help();
    void read(Folder &folder);
    void readOrGiveUp(Folder &folder);
    void walk(const std::shared_ptr<Folder> &root);
    bool cancelled() const;

    FileSystem::Walk &m_walk;
    QSet<QByteArray> m_mountPoints;
    std::mutex m_mutex;
    std::condition_variable m_work;  // a folder to read, or the end
    std::condition_variable m_ready; // a folder was read
    std::deque<std::shared_ptr<Folder>> m_queue;
    Folder *m_awaited = nullptr; // the folder the walker waits for, if it waits
    int m_idle = 0;              // helpers waiting for work
    bool m_ending = false;
};

#include "TreeWalk.h"

#include "system/linux/files/Descriptor.h"
#include "system/linux/files/Dirents.h"
#include "system/linux/files/FileStat.h"
#include "system/Threads.h"
#include "system/linux/Cores.h"
#include "system/linux/files/MountTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t BufferSize = 32 * 1024;

QSet<QByteArray> mountPoints()
{
    QSet<QByteArray> points;
    for (const MountTable::Mount &mount : MountTable::read("/proc"))
        points.insert(mount.mountPoint);
    return points;
}

// Every entry name of an open folder with its d_type; 0 or the errno.
int readNames(int fd, std::vector<char> &buffer, QByteArray &names, std::vector<std::pair<std::uint32_t, unsigned char>> &at)
{
    return readEntries(fd, buffer.data(), buffer.size(), [&](const char *name, std::size_t length, unsigned char type) {
        at.emplace_back(std::uint32_t(names.size()), type);
        names.append(name, qsizetype(length) + 1); // each ends in NUL
    });
}

// Opens the folder `relative` names below `fd` a step at a time, never
// through a link: the kernel follows a link in the middle of a path, or one
// named with a trailing "/", whatever O_NOFOLLOW says. Returns `fd` itself
// for an empty path, -1 when a step is no real folder.
int openBelow(int fd, const QByteArray &relative)
{
    int at = fd;
    for (const QByteArray &step : relative.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        const int next = step == ".." ? -1
                                      : ::openat(at, step.constData(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (at != fd)
            ::close(at);
        if (next < 0)
            return -1;
        at = next;
    }
    return at;
}

} // namespace

// A folder of the walk, read by a helper and handed over by the walker.
struct TreeWalk::Folder
{
    QByteArray path; // ending in "/"
    bool ready = false;
    int error = 0;
    QByteArray names; // of the matches, each ending in NUL
    struct Match
    {
        std::uint32_t name;
        std::uint32_t length;
        std::int64_t size;
        FileSystem::Type type;
        std::uint64_t device, inode, stamp;
    };
    std::vector<Match> matches;
    std::uint64_t matchFolder = 0; // the inode of the folder the matches were read in
    std::vector<QByteArray> children; // sub-folders to walk, in order
};

TreeWalk::TreeWalk(FileSystem::Walk &walk)
    : m_walk(walk)
    , m_mountPoints(mountPoints())
{
}

TreeWalk::~TreeWalk() = default;

bool TreeWalk::cancelled() const
{
    return (m_walk.cancel && m_walk.cancel->load(std::memory_order_relaxed))
        || m_walk.outOfMemory.load(std::memory_order_relaxed);
}

void TreeWalk::readOrGiveUp(Folder &folder)
{
    // Memory that runs out stops the walk as a cancel does.
    try {
        read(folder);
    } catch (const std::bad_alloc &) {
        folder.error = ENOMEM;
        m_walk.outOfMemory = true;
    }
}

void TreeWalk::read(Folder &folder)
{
    std::vector<char> buffer(BufferSize);
    QByteArray names;
    std::vector<std::pair<std::uint32_t, unsigned char>> entries;
    const int fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        folder.error = errno;
        return;
    }
    const Descriptor closingFolder(fd); // closed however read() ends, memory running out included
    folder.error = readNames(fd, buffer, names, entries);

    // The matches come from the folder, or from the folder the mask names below it.
    int matchFd = fd;
    QByteArray matchNames;
    std::vector<std::pair<std::uint32_t, unsigned char>> matchEntries;
    if (!m_walk.maskFolder.isEmpty())
        matchFd = openBelow(fd, m_walk.maskFolder); // never through a link: the matches stay inside the tree
    const Descriptor closingMatches(matchFd != fd ? matchFd : -1);
    if (matchFd >= 0 && matchFd != fd)
        readNames(matchFd, buffer, matchNames, matchEntries);
    const bool below = matchFd != fd;
    struct stat matchInfo {};
    if (matchFd >= 0 && ::fstat(matchFd, &matchInfo) == 0)
        folder.matchFolder = matchInfo.st_ino;
    const QByteArray &candidates = below ? matchNames : names;
    const auto &candidateEntries = below ? matchEntries : entries;
    unsigned seen = 0;
    for (const auto &[offset, type] : candidateEntries) {
        if ((++seen & 255) == 0 && cancelled())
            break;
        const char *name = candidates.constData() + offset;
        const std::size_t length = std::strlen(name);
        if (type == DT_DIR || !m_walk.match(name, length))
            continue;
        FileStat info;
        if (const int error = info.read(matchFd, name); error != 0) {
            // Names that may be read but not looked at (no search permission):
            // the folder is unreadable, as the directory window says too.
            if (error == EACCES && folder.error == 0)
                folder.error = EACCES;
            continue; // else gone meanwhile
        }
        if (info.type == FileSystem::Type::Directory)
            continue; // a folder after all
        // The name first: should memory run out between the two, no match
        // points past the names, and the matches so far stand.
        const auto at = std::uint32_t(folder.names.size());
        folder.names.append(name, qsizetype(length) + 1);
        folder.matches.push_back({at, std::uint32_t(length), info.size, info.type, info.device, info.inode, info.stamp});
    }

    for (const auto &[offset, type] : entries) {
        const char *name = names.constData() + offset;
        if (name[0] == '.')
            continue; // hidden folders are not entered
        if (type != DT_DIR) {
            struct stat info {};
            if (type != DT_UNKNOWN || ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
                continue;
        }
        const QByteArray child = folder.path + name;
        if (!m_mountPoints.contains(child)) // another filesystem is not entered
            folder.children.push_back(child + '/');
    }
}

void TreeWalk::help()
{
    for (;;) {
        std::shared_ptr<Folder> folder;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_work.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            --m_idle;
            if (m_ending)
                return;
            folder = m_queue.front();
            m_queue.pop_front();
        }
        if (!cancelled())
            readOrGiveUp(*folder);
        bool awaited = false;
        {
            std::lock_guard guard(m_mutex);
            folder->ready = true;
            awaited = m_awaited == folder.get();
        }
        // Wake-ups cost system calls: only the walker waiting for this very folder is woken.
        if (awaited)
            m_ready.notify_one();
    }
}

void TreeWalk::run()
{
    auto root = std::make_shared<Folder>();
    root->path = m_walk.root.endsWith('/') ? m_walk.root : m_walk.root + '/';
    m_queue.push_back(root);
    std::vector<std::thread> helpers;
    // The walking thread reads too: one helper fewer than the cores, up to
    // eight threads in all (a tree of 500,000 files is walked in two thirds
    // of the time that four take).
    const unsigned count = std::clamp(Cores::usable(), 2u, 8u) - 1;
    // A helper the system refuses leaves the walk to fewer threads, down to this one.
    try {
        for (unsigned i = 0; i < count; ++i)
            helpers.push_back(Threads::start([this] { help(); }));
    } catch (const std::system_error &) {
    }

    // The helpers are joined whatever happens to the walk.
    try {
        walk(root);
    } catch (const std::bad_alloc &) {
        m_walk.outOfMemory = true;
    }
    {
        std::lock_guard guard(m_mutex);
        m_ending = true;
    }
    m_work.notify_all();
    for (std::thread &helper : helpers)
        helper.join();
}

void TreeWalk::walk(const std::shared_ptr<Folder> &root)
{
    // The next folder to hand over is on top; its first sub-folder is read first.
    std::vector<std::shared_ptr<Folder>> stack{root};
    while (!stack.empty() && !cancelled()) {
        const std::shared_ptr<Folder> folder = stack.back();
        stack.pop_back();
        // Rather than wait, the walker reads what is queued itself, the folder
        // it needs first of all; it sleeps only when helpers hold everything.
        for (;;) {
            std::unique_lock lock(m_mutex);
            if (folder->ready)
                break;
            if (m_queue.empty()) {
                m_awaited = folder.get();
                m_ready.wait(lock, [&] { return folder->ready; });
                m_awaited = nullptr;
                break;
            }
            const auto queued = std::find(m_queue.begin(), m_queue.end(), folder);
            const std::shared_ptr<Folder> next = queued != m_queue.end() ? *queued : m_queue.front();
            m_queue.erase(queued != m_queue.end() ? queued : m_queue.begin());
            lock.unlock();
            if (!cancelled())
                readOrGiveUp(*next);
            lock.lock();
            next->ready = true;
        }
        // A sub-folder removed since its parent was read is no loss; one that
        // memory ran out in hands over what was found in it (the walk ends,
        // and says why).
        const bool outOfMemory = folder->error == ENOMEM && m_walk.outOfMemory;
        if (folder->error != 0 && !outOfMemory && (folder->error != ENOENT || folder == root)) {
            ++m_walk.unreadable;
            if (folder->error == EMFILE || folder->error == ENFILE)
                m_walk.outOfDescriptors = true;
            continue;
        }
        for (const Folder::Match &m : folder->matches)
            m_walk.found(folder->path, FileSystem::Entry{folder->names.constData() + m.name, m.length, m.size, m.type,
                                                         {m.device, m.inode, folder->matchFolder, m.stamp}});
        int idle = 0;
        {
            std::lock_guard guard(m_mutex);
            for (auto child = folder->children.rbegin(); child != folder->children.rend(); ++child) {
                auto next = std::make_shared<Folder>();
                next->path = *child;
                stack.push_back(next);
                m_queue.push_front(next);
            }
            idle = folder->children.empty() ? 0 : m_idle;
        }
        for (int i = 0; i < idle; ++i)
            m_work.notify_one();
    }
}

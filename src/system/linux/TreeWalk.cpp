/*
 * Walks a folder tree depth first and reports the matching entries that are not folders through
 * the Walk's callbacks. run opens the root; folder lists one directory with read, passes the names
 * to matches, then calls itself for each subfolder it may enter. One path buffer is shared by the
 * whole recursion and always ends in a slash when folder is called. One descriptor stays open per
 * level, and children are opened relative to it.
 */
#include "TreeWalk.h"

#include "system/linux/MountTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

// The layout in which getdents64 fills the buffer. Records vary in length, so d_reclen, not
// sizeof, leads to the next one.
struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

FileSystem::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileSystem::Type::File;
    if (S_ISDIR(mode))
        return FileSystem::Type::Directory;
    if (S_ISLNK(mode))
        return FileSystem::Type::Link;
    return FileSystem::Type::Other;
}

QSet<QByteArray> mountPoints()
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    QSet<QByteArray> points;
    for (const MountTable::Mount &mount : MountTable::parse(QByteArray(all.data(), qsizetype(all.size()))))
        points.insert(mount.mountPoint);
    return points;
}

} // namespace

TreeWalk::TreeWalk(FileSystem::Walk &walk)
    : m_walk(walk)
    , m_mountPoints(mountPoints())
    , m_buffer(BufferSize)
{
}

bool TreeWalk::cancelled()
{
    // The shared flag is loaded on every 256th call only, which keeps the check cheap inside the
    // loops. Once seen, cancellation sticks.
    if (!m_cancelled && m_walk.cancel && (++m_sinceCheck & 255) == 0)
        m_cancelled = m_walk.cancel->load(std::memory_order_relaxed);
    return m_cancelled;
}

void TreeWalk::run()
{
    const int fd = ::open(m_walk.root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        ++m_walk.unreadable;
        return;
    }
    QByteArray path = m_walk.root.endsWith('/') ? m_walk.root : m_walk.root + '/';
    folder(fd, path);
    ::close(fd);
}

// Returns 0 at the end of the folder, else the errno. m_buffer serves every level of the
// recursion; this works because the names are copied out before folder descends.
int TreeWalk::read(int fd, std::vector<Name> &names, std::vector<char> &bytes)
{
    for (;;) {
        const long got = ::syscall(SYS_getdents64, fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        for (long at = 0; at < got;) {
            const auto *d = reinterpret_cast<const LinuxDirent64 *>(m_buffer.data() + at);
            at += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const std::size_t length = std::strlen(name);
            // Offsets are stored, not pointers, because bytes may reallocate as it grows. Names
            // keep their terminating zero: "ab" then "c" get offsets 0 and 3.
            names.push_back(Name{std::uint32_t(bytes.size()), std::uint32_t(length), d->d_type});
            bytes.insert(bytes.end(), name, name + length + 1);
        }
    }
}

// Hands over the entries of `names` (read from `fd`) that match and are not
// folders, as lying in `path`.
void TreeWalk::matches(int fd, const std::vector<Name> &names, const std::vector<char> &bytes, const QByteArray &path)
{
    for (const Name &n : names) {
        if (cancelled())
            return;
        const char *name = bytes.data() + n.offset;
        // Tests that need no system call come first; fstatat runs only for names that match. A
        // folder reported as DT_UNKNOWN is caught by the mode below.
        if (n.type == DT_DIR || !m_walk.match(name, n.length))
            continue;
        struct stat info {};
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode))
            continue; // gone meanwhile, or a folder after all
        const FileSystem::Type type = typeOf(info.st_mode);
        m_walk.found(path, FileSystem::Entry{name, n.length, std::int64_t(info.st_size), type});
    }
}

void TreeWalk::folder(int fd, QByteArray &path)
{
    std::vector<Name> names;
    std::vector<char> bytes;
    if (read(fd, names, bytes) != 0) {
        ++m_walk.unreadable;
        return;
    }
    if (m_walk.maskFolder.isEmpty()) {
        matches(fd, names, bytes, path);
    } else {
        // The mask names a folder below this one; what it finds counts as here.
        const int masked = ::openat(fd, m_walk.maskFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        // A folder where this cannot be opened or read just adds no matches; it is not counted as
        // unreadable.
        if (masked >= 0) {
            std::vector<Name> found;
            std::vector<char> foundBytes;
            if (read(masked, found, foundBytes) == 0)
                matches(masked, found, foundBytes, path);
            ::close(masked);
        }
    }
    // The length to return to after each child. With "/home/" (6) and the child "docs", the path
    // becomes "/home/docs" for the mount check, "/home/docs/" for the recursion, and is cut back
    // to 6.
    const qsizetype length = path.size();
    for (const Name &n : names) {
        const char *name = bytes.data() + n.offset;
        if (cancelled())
            return;
        if (name[0] == '.')
            continue; // hidden folders are not entered
        // Some file systems do not report a type; only then is fstatat needed. Links are not
        // followed, so a link to a folder is not entered.
        if (n.type != DT_DIR) {
            struct stat info {};
            if (n.type != DT_UNKNOWN || ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
                continue;
        }
        path.append(name, qsizetype(n.length));
        // Other mounts below the root are left out. The root itself is not checked, so a walk may
        // start at a mount point.
        if (!m_mountPoints.contains(path)) {
            // O_NOFOLLOW covers a folder replaced by a link since it was listed.
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
            if (child >= 0) {
                path.append('/');
                folder(child, path);
                ::close(child);
            } else if (errno != ENOENT) {
                // A folder deleted since the listing gives ENOENT and is not counted as
                // unreadable.
                ++m_walk.unreadable;
            }
        }
        path.truncate(length);
    }
}

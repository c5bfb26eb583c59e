#include "LinuxFileSystem.h"

#include "system/Threads.h"
#include "system/linux/Descriptor.h"
#include "system/linux/Dirents.h"
#include "system/linux/FileStat.h"
#include "system/linux/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Large enough that a directory of a million entries takes about a thousand calls.
constexpr std::size_t BufferSize = 256 * 1024;
// Below this many entries to look at, one thread does it all.
constexpr std::size_t ParallelFrom = 4096;

// An entry as read, before its size is known.
struct Read
{
    std::uint32_t name = 0; // offset in the names, which end in NUL
    std::uint32_t length = 0;
    std::int64_t size = 0;
    std::uint64_t device = 0, inode = 0, stamp = 0;
    unsigned char d_type = DT_UNKNOWN;
    FileSystem::Type type = FileSystem::Type::Directory;
    bool gone = false;
};

// Reads every entry name of the directory; returns 0 or the errno.
int readNames(int dir, std::vector<Read> &entries, std::vector<char> &names, const std::atomic<bool> *cancel)
{
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    return readEntries(
        dir, buffer.get(), BufferSize,
        [&](const char *name, std::size_t length, unsigned char type) {
            entries.push_back(Read{std::uint32_t(names.size()), std::uint32_t(length), 0, 0, 0, 0, type,
                                   FileSystem::Type::Directory, false});
            names.insert(names.end(), name, name + length + 1);
        },
        cancel);
}

// The type and size of entries [from, to), where the entry's type does not
// already say "directory".
void lookAt(int dir, std::vector<Read> &entries, const std::vector<char> &names, std::size_t from, std::size_t to,
            const std::atomic<bool> *cancel)
{
    for (std::size_t i = from; i < to; ++i) {
        Read &entry = entries[i];
        if (entry.d_type == DT_DIR)
            continue;
        if (cancel && (i & 1023) == 0 && cancel->load(std::memory_order_relaxed))
            return;
        FileStat info;
        if (const int error = info.read(dir, names.data() + entry.name); error != 0) {
            entry.gone = error == ENOENT; // removed since the directory was read
            entry.type = entry.d_type == DT_REG ? FileSystem::Type::File : FileSystem::Type::Other;
            continue;
        }
        entry.type = info.type;
        entry.size = entry.type == FileSystem::Type::Directory ? 0 : info.size;
        entry.device = info.device;
        entry.inode = info.inode;
        entry.stamp = info.stamp;
    }
}

} // namespace

int LinuxFileSystem::list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel)
{
    const Descriptor dir(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (dir.get() < 0)
        return errno;
    std::vector<Read> entries;
    std::vector<char> names;
    const int error = readNames(dir.get(), entries, names, cancel);
    if (error == ECANCELED)
        return error;

    // Looking at each entry is most of the work: the cores share it.
    const std::size_t n = entries.size();
    const std::size_t threads = n < ParallelFrom ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            const std::size_t from = n * t / threads, to = n * (t + 1) / threads;
            helpers.push_back(Threads::start([&, from, to] { lookAt(dir.get(), entries, names, from, to, cancel); }));
        } catch (const std::system_error &) {
            // No helper to be had: this thread looks at the rest too.
            lookAt(dir.get(), entries, names, n * t / threads, n, cancel);
            break;
        }
    }
    lookAt(dir.get(), entries, names, 0, n / threads, cancel);
    for (std::thread &helper : helpers)
        helper.join();
    if (cancel && cancel->load())
        return ECANCELED;

    struct stat self {};
    const std::uint64_t folder = ::fstat(dir.get(), &self) == 0 ? self.st_ino : 0;
    for (const Read &entry : entries) {
        if (!entry.gone)
            visit(Entry{names.data() + entry.name, entry.length, entry.size, entry.type,
                        {entry.device, entry.inode, folder, entry.stamp}});
    }
    return error;
}

int LinuxFileSystem::listFolders(const QByteArray &directory, const VisitName &visit, const std::atomic<bool> *cancel)
{
    const Descriptor dir(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (dir.get() < 0)
        return errno;
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    return readEntries(
        dir.get(), buffer.get(), BufferSize,
        [&](const char *name, std::size_t length, unsigned char type) {
            // Only a filesystem that does not tell the type costs a look.
            struct stat info {};
            if (type == DT_DIR
                || (type == DT_UNKNOWN && ::fstatat(dir.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(info.st_mode)))
                visit(name, length);
        },
        cancel);
}

bool LinuxFileSystem::fileExists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void LinuxFileSystem::walk(Walk &walk)
{
    TreeWalk(walk).run();
}

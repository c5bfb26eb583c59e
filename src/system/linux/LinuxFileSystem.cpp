#include "LinuxFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Large enough that a directory of a million entries takes about a thousand calls.
constexpr std::size_t BufferSize = 256 * 1024;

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

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

int LinuxFileSystem::list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel)
{
    const Descriptor dir(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (dir.get() < 0)
        return errno;
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        const long got = ::syscall(SYS_getdents64, dir.get(), buffer.get(), BufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (long at = 0; at < got;) {
            const auto *d = reinterpret_cast<const LinuxDirent64 *>(buffer.get() + at);
            at += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (cancel && cancel->load(std::memory_order_relaxed))
                return ECANCELED;
            Entry entry{name, std::strlen(name), 0, Type::Directory};
            if (d->d_type != DT_DIR) {
                struct stat info {};
                if (::fstatat(dir.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT)
                        continue; // gone since the directory was read
                    entry.type = d->d_type == DT_REG ? Type::File : Type::Other;
                } else {
                    entry.type = typeOf(info.st_mode);
                    entry.size = entry.type == Type::Directory ? 0 : std::int64_t(info.st_size);
                }
            }
            visit(entry);
        }
    }
}

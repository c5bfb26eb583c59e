#pragma once

#include "system/FileSystem.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

// The records getdents64 fills a buffer with.
struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

inline FileSystem::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileSystem::Type::File;
    if (S_ISDIR(mode))
        return FileSystem::Type::Directory;
    if (S_ISLNK(mode))
        return FileSystem::Type::Link;
    return FileSystem::Type::Other;
}

// Large enough that a directory of a million entries takes about a thousand calls.
constexpr std::size_t DirentBufferSize = 256 * 1024;

// Hands every entry of an open folder but "." and ".." to
// `each(name, length, d_type)`, reading with getdents64 into `buffer`.
// Returns 0, the errno of a failed read, or ECANCELED when `cancel` was set.
template <typename Each>
int readEntries(int fd, char *buffer, std::size_t size, Each &&each, const std::atomic<bool> *cancel = nullptr)
{
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return ECANCELED;
        const long got = ::syscall(SYS_getdents64, fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        for (long at = 0; at < got;) {
            const auto *d = reinterpret_cast<const LinuxDirent64 *>(buffer + at);
            at += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            each(name, std::strlen(name), d->d_type);
        }
    }
}

#pragma once

#include "system/linux/files/Dirents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>

// What one entry is, looked at without following a link.
struct FileStat
{
    FileSystem::Type type = FileSystem::Type::Other;
    std::int64_t size = 0;
    std::uint64_t device = 0, inode = 0;
    // The file's type and birth time (its change time where the filesystem
    // keeps no birth time): a file made later on a freed inode differs.
    std::uint64_t stamp = 0;

    // 0 or the errno.
    int read(int dir, const char *name)
    {
        struct statx x {};
        if (::statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_CTIME | STATX_BTIME, &x)
            != 0)
            return errno;
        type = typeOf(x.stx_mode);
        size = std::int64_t(x.stx_size);
        device = makedev(x.stx_dev_major, x.stx_dev_minor);
        inode = x.stx_ino;
        const statx_timestamp &born = (x.stx_mask & STATX_BTIME) ? x.stx_btime : x.stx_ctime;
        const std::uint64_t nanoseconds = std::uint64_t(born.tv_sec) * 1'000'000'000u + born.tv_nsec;
        stamp = (nanoseconds << 4) | ((x.stx_mode & S_IFMT) >> 12);
        return 0;
    }
};

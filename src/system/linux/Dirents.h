/*
 * Describes the kernel's directory records and sorts stat modes into the program's file types.
 */
#pragma once

#include "system/FileSystem.h"

#include <sys/stat.h>
#include <sys/types.h>

// The records getdents64 fills a buffer with.
struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    // The length of this whole record, and so the step to the next.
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

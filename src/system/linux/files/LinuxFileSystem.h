#pragma once

#include "system/FileSystem.h"

// Directories read with getdents64 into a large buffer, then sizes from
// fstatat(AT_SYMLINK_NOFOLLOW) relative to the directory's descriptor, asked
// only where the entry's type does not already say "directory"; a large
// directory's entries are looked at by all cores while its names are read. A walk reads each
// folder once, relative to its parent's descriptor, and asks fstatat only for
// the entries that match and are not known to be folders.
class LinuxFileSystem : public FileSystem
{
public:
    int list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel = nullptr) override;
    int listSharingFolders(const QByteArray &directory, const Visit &visit, const Folders &folders,
                           const std::atomic<bool> *cancel = nullptr) override;
    int listFolders(const QByteArray &directory, const VisitName &visit,
                    const std::atomic<bool> *cancel = nullptr) override;
    bool fileExists(const QByteArray &path) override;
    void walk(Walk &walk) override;
};

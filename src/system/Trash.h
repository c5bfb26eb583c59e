#pragma once

#include "system/FileSystem.h"

#include <QByteArray>
#include <QString>

// The user's trash, from which file managers put files back.
class Trash
{
public:
    virtual ~Trash() = default;

    // Moves the file or symbolic link (never its target, never a directory)
    // at the absolute `path` into the trash of its own filesystem, with a
    // record of where it came from. It is never copied to another filesystem
    // and never deleted: when no usable trash exists the file stays, and
    // `why` says why. With the identity the file had when it was `listed`,
    // that file moves or nothing does: a folder or file that changed since
    // (swapped for a link, replaced) stays, and `why` says so.
    virtual bool moveToTrash(const QByteArray &path, const FileSystem::Identity &listed, QString *why) = 0;
    bool moveToTrash(const QByteArray &path, QString *why) { return moveToTrash(path, {}, why); }
};

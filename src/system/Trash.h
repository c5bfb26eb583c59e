#pragma once

#include <QByteArray>
#include <QString>

// The user's trash, from which file managers put files back.
class Trash
{
public:
    virtual ~Trash() = default;

    // Moves the file or symbolic link (never its target) at the absolute
    // `path` into the trash of its own filesystem, with a record of where it
    // came from. It is never copied to another filesystem and never deleted:
    // when no usable trash exists the file stays, and `why` says why.
    virtual bool moveToTrash(const QByteArray &path, QString *why) = 0;
};

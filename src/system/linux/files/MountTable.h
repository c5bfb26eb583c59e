#pragma once

#include "system/Drive.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <string>

// The kernel's mount table (/proc/self/mountinfo) and the drives made of it:
// C is the filesystem holding "/", D to Z the other filesystems a user keeps
// files on, in mount-table order. Pseudo filesystems and second mounts of the
// same filesystem are left out.
class MountTable
{
public:
    struct Mount
    {
        QByteArray device;     // "major:minor"
        QByteArray root;       // the mounted directory inside the filesystem
        QByteArray mountPoint;
        QByteArray fsType;
        QByteArray source;
    };

    static QList<Mount> parse(const QByteArray &mountinfo);
    // This process's table, from procRoot/self/mountinfo.
    static QList<Mount> read(const std::string &procRoot);

    // Whether a user keeps files on such a mount.
    static bool isUserFilesystem(const Mount &mount);
    // A filesystem whose server or daemon may stop answering (a network
    // share, FUSE): a question to it may wait for ever.
    static bool mayHang(const QByteArray &fsType);

    // The user's filesystems, "/" first, each filesystem once. In a chroot
    // the table may not name "/" at all; it is still drive C, the filesystem
    // of device `rootDevice` ("major:minor", as stat gives it for "/").
    static QList<Mount> userMounts(const QList<Mount> &mounts, const QByteArray &rootDevice = {});

    // Letters for the mounts. Mounts that had a letter before keep it, so a
    // drive's letter does not change while the program runs; new ones take
    // the lowest free letter from D. `letters` carries the assignment from
    // one call to the next; `labels` are keyed by device number.
    static QList<Drive> assignLetters(const QList<Mount> &userMounts, QHash<QByteArray, char> &letters,
                                      const QHash<QByteArray, QString> &labels);

    // Unescapes the octal escapes (\040 and the like) of a mountinfo field.
    static QByteArray unescape(const QByteArray &field);
};

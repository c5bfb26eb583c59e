#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A drive: a mounted filesystem a user keeps files on, given a letter from C to Z.
struct Drive
{
    char letter = 0;           // 'C' to 'Z', upper case
    QByteArray mountPoint;     // as the kernel gives it, bytes
    QString label;             // filesystem label or network name; may be empty
    QByteArray fsType;
};

// Free and total bytes of a drive; -1 when the drive cannot be read.
struct DriveSpace
{
    std::int64_t freeBytes = -1;
    std::int64_t totalBytes = -1;
};

#pragma once

#include "system/Drive.h"

#include <QHash>
#include <QList>

// The drive table, the size of each drive, and the current directories. The
// table never blocks; a size query returns within a bounded time, -1 for a
// drive that does not answer.
//
// The program's current directory lives here, not in the process (chdir), so
// that no worker thread or window races on it. Each drive keeps its own
// current directory: at first the program's starting directory for the drive
// that holds it, the mount point for the others.
class DriveSource
{
public:
    explicit DriveSource(QByteArray startDirectory = "/");
    virtual ~DriveSource() = default;

    // The drives mounted now, in letter order.
    virtual QList<Drive> drives() = 0;

    // The size of the drive with this letter (upper case); -1 figures when no
    // such drive is mounted or it does not answer in time.
    virtual DriveSpace space(char letter) = 0;

    // Several at once: hanging drives cost the bound once, not once each.
    virtual QList<DriveSpace> spaces(const QList<char> &letters);

    // The program's current directory, and the letter of the drive holding it.
    QByteArray currentDirectory() const { return m_current; }
    char currentDrive();

    // The current directory of the drive with this letter (upper case); empty
    // when there is no such drive.
    QByteArray currentDirectory(char letter);

    // Makes `path` (absolute, without "." or ".." parts) the program's current
    // directory and that of the drive holding it.
    void setCurrentDirectory(const QByteArray &path);

    // The mount point that `path` lies on, drive or not: work on one mount
    // that stops answering holds up no other. Here, that of the drive
    // holding it; "/" when none does.
    virtual QByteArray mountPointOf(const QByteArray &path);

    // The drive whose mount point holds `path` (the longest match); C when none does.
    static char driveOfPath(const QList<Drive> &drives, const QByteArray &path);
    // Whether `path` lies in the folder `folder` or is it.
    static bool inside(const QByteArray &path, const QByteArray &folder);

private:
    QByteArray m_current;
    QHash<char, QByteArray> m_perDrive;
};

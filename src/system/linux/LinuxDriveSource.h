#pragma once

#include "system/DriveSource.h"
#include "system/linux/SpaceProbe.h"

#include <QHash>

#include <string>

// Drives from the kernel's mount table, sizes from statvfs on worker threads.
class LinuxDriveSource : public DriveSource
{
public:
    explicit LinuxDriveSource(std::string procRoot = "/proc", std::string labelDir = "/dev/disk/by-label",
                              SpaceProbe::Query query = SpaceProbe::statvfsQuery(),
                              std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

    QList<Drive> drives() override;
    DriveSpace space(char letter) override;
    QList<DriveSpace> spaces(const QList<char> &letters) override;
    char currentDrive() override;

    // The drive whose mount point holds `path` (the longest match); C when none does.
    static char driveOfPath(const QList<Drive> &drives, const QByteArray &path);

    // Filesystem labels by device path, from udev's /dev/disk/by-label links.
    static QHash<QByteArray, QString> readLabels(const std::string &labelDir);

private:
    // The drive table; labels are read only when asked for, as only the
    // drive list shows them.
    QList<Drive> table(bool withLabels);

    std::string m_procRoot;
    std::string m_labelDir;
    QHash<QByteArray, char> m_letters;
    SpaceProbe m_probe;
};

#pragma once

#include "system/DriveSource.h"
#include "system/linux/files/MountTable.h"
#include "system/linux/files/SpaceProbe.h"

#include <QHash>
#include <QObject>

#include <optional>

#include <string>

// Drives from the kernel's mount table, sizes from statvfs on worker threads;
// the program's current directory starts as the one it was started in. Used
// on the user-interface thread; what one burst of handlers reads is read once.
class LinuxDriveSource : public DriveSource
{
public:
    explicit LinuxDriveSource(std::string procRoot = "/proc", std::string labelDir = "/dev/disk/by-label",
                              SpaceProbe::Query query = SpaceProbe::statvfsQuery(),
                              std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

    QList<Drive> drives() override;
    DriveSpace space(char letter) override;
    QList<DriveSpace> spaces(const QList<char> &letters) override;
    // Any mount of the table, pseudo filesystems and bind mounts included.
    QByteArray mountPointOf(const QByteArray &path) override;

    // Filesystem labels by device number ("major:minor", as mountinfo gives
    // it), from udev's /dev/disk/by-label links.
    static QHash<QByteArray, QString> readLabels(const std::string &labelDir);

private:
    QList<Drive> table();
    const QList<MountTable::Mount> &mounts();
    void refreshed();

    std::string m_procRoot;
    std::string m_labelDir;
    QHash<QByteArray, char> m_letters;
    SpaceProbe m_probe;

    // The table and the sizes read since the event loop last waited.
    struct Refresh
    {
        std::optional<QList<MountTable::Mount>> mounts;
        std::optional<QList<Drive>> table;
        QHash<char, DriveSpace> spaces;
    };
    Refresh m_refresh;
    bool m_watching = false;
    QObject m_context;
};

#pragma once

#include "system/SettingsFile.h"
#include "system/linux/files/SafeFile.h"

// The settings file in the user's configuration folder, named by its bytes.
//
// It is read only when it is, or its link leads to, a regular file of at
// most MaxSize bytes, and the read never blocks; anything else counts as
// unreadable and is never replaced. A write takes a lock beside the file
// (waiting at most two seconds), reads the file as it is then, and replaces
// it through a flushed temporary file and a rename, so a crash, a kill or a
// full disk leaves the old file or the new one, never a mix. The program's
// own side files (lock, backup, temporary) are made fresh, never followed
// through a link.
class LinuxSettingsFile : public SettingsFile
{
public:
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;

    explicit LinuxSettingsFile(QByteArray path, SafeFile::Sync sync = {});

    // Orvo95.ini in the XDG configuration folder; empty when there is no
    // home folder at all.
    static QByteArray defaultPath();

    QString path() const override;
    Contents read() override;
    bool write(const Change &change, QString *error) override;

private:
    QByteArray m_path;
    SafeFile::Sync m_sync;
};

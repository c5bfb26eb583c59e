#pragma once

#include "system/SettingsFile.h"

// The settings file in the user's configuration folder. A write takes a lock
// file beside it (waiting at most two seconds; a lock left by a dead process
// is taken over), reads the file as it is then, and replaces it through a
// temporary file and a rename, so a crash, a kill or a full disk leaves the
// old file or the new one, never a mix.
class LinuxSettingsFile : public SettingsFile
{
public:
    explicit LinuxSettingsFile(QString path);

    // $XDG_CONFIG_HOME/Orvo95.ini, or ~/.config/Orvo95.ini.
    static QString defaultPath();

    QString path() const override { return m_path; }
    Contents read() override;
    bool write(const Change &change, QString *error) override;

private:
    QString m_path;
};

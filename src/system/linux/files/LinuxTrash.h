#pragma once

#include "system/Trash.h"
#include "system/linux/files/XdgFolders.h"

// The freedesktop.org trash (specification 1.0). A file on the filesystem of
// the home trash ($XDG_DATA_HOME/Trash) goes there; a file on another
// filesystem goes to its top directory's .Trash/$uid when .Trash is a real
// directory with the sticky bit, else to .Trash-$uid, which must be a real
// directory of the user's (made with mode 0700 when missing). The record is
// made with O_EXCL under a name free in both info/ and files/, written whole
// and flushed before the file is renamed into files/ without replacing
// anything; when the rename fails the record goes again.
class LinuxTrash : public Trash
{
public:
    explicit LinuxTrash(QByteArray dataHome = XdgFolders::dataHome());

    using Trash::moveToTrash;
    bool moveToTrash(const QByteArray &path, const FileSystem::Identity &listed, QString *why) override;

private:
    QByteArray m_dataHome;
};

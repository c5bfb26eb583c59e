/*
 * Takes write access from a folder for as long as the object lives: by mode bits for an ordinary
 * user, by the immutable flag for root, whom mode bits do not stop. Check ok() first, as not every
 * filesystem supports the flag.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Makes a folder unwritable even for root, and writable again when done.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path.toLocal8Bit())
    {
        if (geteuid() != 0) {
            m_ok = ::chmod(m_path.constData(), 0500) == 0;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read and written back with one bit added, so the folder's other attributes
        // survive; the first step to fail leaves m_ok false.
        m_ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() != 0) {
            ::chmod(m_path.constData(), 0700);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    bool m_ok = false;
};


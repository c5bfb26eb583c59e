/*
 * Guards something between processes with an flock on a lock file, which also carries a note to
 * the next holder. tryLock() opens or creates the file, locks it, checks that the path still names
 * that same file, and only then reads the note left in it. setNote() works only while the lock is
 * held, and unlock() or the destructor removes the file and closes the descriptor.
 */
#include "FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

constexpr qsizetype MaxNote = 64 * 1024;

QByteArray readNote(int fd)
{
    QByteArray note(MaxNote, Qt::Uninitialized);
    qsizetype done = 0;
    // A read may return less than asked, so it goes on until end of file, an error or a full
    // buffer.
    while (done < note.size()) {
        const ssize_t n = ::pread(fd, note.data() + done, size_t(note.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    note.truncate(done);
    return note;
}

} // namespace

FileLock::FileLock(QByteArray path)
    : m_path(std::move(path))
{
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::tryLock(std::chrono::milliseconds wait, QString *error)
{
    const QString shown = QFile::decodeName(m_path);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // O_NONBLOCK: a FIFO planted as the lock file must not hang the open.
        const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              0600);
        if (fd < 0) {
            *error = QStringLiteral("cannot create the lock file %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            *error = QStringLiteral("the lock file %1 is not a regular file").arg(shown);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder before us removes the file as it lets go; a lock on
            // a removed file guards nothing, so take the new one.
            struct stat now {};
            if (::lstat(m_path.constData(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
                m_fd = fd;
                m_left = readNote(fd);
                return true;
            }
            ::close(fd);
            continue;
        }
        // Saved before close(), which may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (reason != EWOULDBLOCK) {
            *error = QStringLiteral("cannot lock %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(reason)));
            return false;
        }
        // Tested after an attempt has failed, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            *error = QStringLiteral("another program holds %1").arg(shown);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void FileLock::setNote(const QByteArray &note)
{
    if (m_fd < 0)
        return;
    // Emptied first: a kill between the two leaves no note, never a mix of two.
    if (::ftruncate(m_fd, 0) != 0)
        return;
    qsizetype done = 0;
    while (done < note.size()) {
        // A short write resumes where it stopped: if 60 of 100 bytes were taken, the next call
        // writes 40 at offset 60.
        const ssize_t n = ::pwrite(m_fd, note.constData() + done, size_t(note.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// The name is removed while the lock is still held. Closing first would let another process lock
// the file and then lose its name to this unlink. Resetting the descriptor makes a second call,
// such as the destructor's, do nothing.
void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

// An exclusive lock between copies of the program, held on a lock file with
// flock(2): the kernel drops it when its holder dies, so a lock is never
// stale. The lock file is made fresh beside what it guards and never
// followed through a link; it is removed when the lock is released.
class FileLock
{
public:
    explicit FileLock(QByteArray path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits at most `wait` for another holder; false with the reason otherwise.
    bool tryLock(std::chrono::milliseconds wait, QString *error);
    void unlock();

    // A note kept in the lock file while it is held, for whoever takes the
    // lock next: a holder killed midway leaves it there (the file is removed
    // only as the lock is let go). What the file held when this lock was
    // taken, and what it holds from now on.
    QByteArray leftNote() const { return m_left; }
    void setNote(const QByteArray &note);

private:
    QByteArray m_path;
    int m_fd = -1;
    QByteArray m_left;
};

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

private:
    QByteArray m_path;
    int m_fd = -1;
};

/*
 * Reads the settings file whole and rewrites it under a lock. write creates the folder, takes the
 * lock, calls read, passes the result to the caller's change function and saves the replacement
 * that comes back. Both the settings and the optional .bak copy go through saveAtomically, which
 * leaves the target untouched until commit.
 */
#include "LinuxSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

bool saveAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Flushing here brings a buffered write error to light while the temporary file can still be
    // dropped.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

LinuxSettingsFile::LinuxSettingsFile(QString path)
    : m_path(std::move(path))
{
}

QString LinuxSettingsFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orvo95.ini");
}

SettingsFile::Contents LinuxSettingsFile::read()
{
    Contents contents;
    QFile file(m_path);
    if (!file.exists())
        return contents;
    if (!file.open(QIODevice::ReadOnly)) {
        contents.state = Contents::State::Unreadable;
        return contents;
    }
    contents.bytes = file.readAll();
    // readAll returns what it got even when reading fails part way, so error() decides whether the
    // bytes count as the whole file.
    contents.state = file.error() == QFileDevice::NoError ? Contents::State::Read : Contents::State::Unreadable;
    return contents;
}

bool LinuxSettingsFile::write(const Change &change, QString *error)
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(2000)) {
        *error = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("another program holds %1.lock").arg(m_path)
            : QStringLiteral("cannot create %1.lock").arg(m_path);
        return false;
    }

    // Read only once the lock is held, so that the change builds on what the last lock holder
    // saved.
    const Contents current = read();
    if (current.state == Contents::State::Unreadable) {
        // Replacing a file we cannot read would lose it.
        *error = QStringLiteral("cannot read %1").arg(m_path);
        return false;
    }
    const Replacement replacement = change(current);
    // The old bytes are saved first: if the .bak copy fails, the settings file has not been
    // touched yet.
    if (replacement.keepOldAside && current.state == Contents::State::Read
        && !saveAtomically(m_path + QStringLiteral(".bak"), current.bytes, error))
        return false;
    return saveAtomically(m_path, replacement.bytes, error);
}

/*
 * Reads the settings file and replaces it under a lock. A write settles where the links lead,
 * takes the lock, reads the file again, lets the caller's change turn those contents into new
 * bytes, and only then replaces the file. Each step that fails ends the write before the settings
 * are touched.
 */
#include "LinuxSettingsFile.h"

#include "system/linux/files/FileLock.h"
#include "system/linux/files/XdgFolders.h"

#include <QFile>


namespace {

SettingsFile::Contents contentsOf(const SafeFile::ReadResult &read)
{
    using State = SettingsFile::Contents::State;
    switch (read.state) {
    case SafeFile::ReadResult::State::Missing:
        return {State::Missing, {}, {}};
    case SafeFile::ReadResult::State::Read:
        return {State::Read, read.bytes, {}};
    default:
        // Any other state counts as unreadable and carries its reason along.
        return {State::Unreadable, {}, read.problem};
    }
}

} // namespace

LinuxSettingsFile::LinuxSettingsFile(QByteArray path, SafeFile::Sync sync)
    : m_path(std::move(path))
    , m_sync(std::move(sync))
{
}

QByteArray LinuxSettingsFile::defaultPath()
{
    const QByteArray folder = XdgFolders::configHome();
    // Without this test an empty folder would give a path at the root. The empty path is instead
    // handled by read() and write().
    return folder.isEmpty() ? QByteArray() : folder + "/Orvo95.ini";
}

QString LinuxSettingsFile::path() const
{
    return m_path.isEmpty() ? QStringLiteral("the configuration folder") : QFile::decodeName(m_path);
}

SettingsFile::Contents LinuxSettingsFile::read()
{
    if (m_path.isEmpty())
        return {};
    return contentsOf(SafeFile::read(m_path, MaxSize));
}

bool LinuxSettingsFile::write(const Change &change, QString *error)
{
    if (m_path.isEmpty()) {
        *error = QStringLiteral("there is no home folder and XDG_CONFIG_HOME is not set");
        return false;
    }
    // A link to the user's own file (a dotfiles folder) is written through.
    const std::optional<QByteArray> target = SafeFile::followLinks(m_path);
    if (!target) {
        *error = QStringLiteral("%1 is a loop of links").arg(path());
        return false;
    }
    // Comes before the lock, because the lock file lies in this same folder.
    if (!SafeFile::makeFolders(SafeFile::folderOf(m_path), error))
        return false;
    FileLock lock(m_path + ".lock");
    if (!lock.tryLock(std::chrono::milliseconds(2000), error))
        return false;
    // A save killed midway left its temporary file; the note in the lock
    // file names it, and nothing else is ever removed.
    SafeFile::removeNotedTemporary(lock.leftNote());
    lock.setNote({});
    const SafeFile::Note note = [&lock](const QByteArray &text) { lock.setNote(text); };

    // Read only now that the lock is held, so the change starts from what the file holds at this
    // moment and not from an earlier read().
    const SafeFile::ReadResult current = SafeFile::read(*target, MaxSize);
    if (current.state == SafeFile::ReadResult::State::Unreadable) {
        // Replacing a file we cannot read would lose it.
        *error = QStringLiteral("%1 is kept as it is: %2").arg(QFile::decodeName(*target), current.problem);
        return false;
    }
    const Replacement replacement = change(contentsOf(current));
    const bool exists = current.state == SafeFile::ReadResult::State::Read;
    // An existing file keeps its permissions; a new one is readable and writable by its owner
    // only.
    const mode_t mode = exists ? current.mode : 0600;
    // The backup has to succeed first: if it fails, the write ends here with the old settings
    // still in place.
    if (replacement.keepOldAside && exists
        && !SafeFile::replace(*target + ".bak", current.bytes, mode, m_sync, note, error))
        return false;
    return SafeFile::replace(*target, replacement.bytes, mode, m_sync, note, error);
}

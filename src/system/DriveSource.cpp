/*
 * Finds the drive a path lies on, and remembers one current directory for the program and one for
 * each drive it was set on. Lookups read drives() anew and go by the longest mount point that
 * holds the path, so a remembered directory is checked against the present table before it is
 * returned.
 */
#include "DriveSource.h"

DriveSource::DriveSource(QByteArray startDirectory)
    : m_current(std::move(startDirectory))
{
}

QList<DriveSpace> DriveSource::spaces(const QList<char> &letters)
{
    QList<DriveSpace> result;
    for (char letter : letters)
        result << space(letter);
    return result;
}

bool DriveSource::inside(const QByteArray &path, const QByteArray &folder)
{
    // The slash check keeps to whole names: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab". The root
    // is a case of its own, as its slash is already the last character.
    return path == folder || folder == "/"
        || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

namespace {

// The drive whose mount point holds `path`: the longest match, or none.
const Drive *holding(const QList<Drive> &drives, const QByteArray &path)
{
    const Drive *best = nullptr;
    for (const Drive &drive : drives) {
        // With "/" and "/home" mounted, "/home/x" lies in both and the longer "/home" wins.
        if (DriveSource::inside(path, drive.mountPoint) && (!best || drive.mountPoint.size() > best->mountPoint.size()))
            best = &drive;
    }
    return best;
}

} // namespace

char DriveSource::driveOfPath(const QList<Drive> &drives, const QByteArray &path)
{
    const Drive *drive = holding(drives, path);
    return drive ? drive->letter : 'C';
}

QByteArray DriveSource::mountPointOf(const QByteArray &path)
{
    // Kept in a local because holding() returns a pointer into it.
    const QList<Drive> table = drives();
    const Drive *drive = holding(table, path);
    return drive ? drive->mountPoint : QByteArray("/");
}

char DriveSource::currentDrive()
{
    return driveOfPath(drives(), m_current);
}

QByteArray DriveSource::currentDirectory(char letter)
{
    const QList<Drive> table = drives();
    const auto drive = std::find_if(table.begin(), table.end(), [letter](const Drive &d) { return d.letter == letter; });
    if (drive == table.end())
        return {};
    // A directory kept for the drive counts while it still lies on it (the
    // letter may have gone to another mount meanwhile).
    const QByteArray kept = m_perDrive.value(letter);
    if (!kept.isEmpty() && driveOfPath(table, kept) == letter)
        return kept;
    if (driveOfPath(table, m_current) == letter)
        return m_current;
    return drive->mountPoint;
}

void DriveSource::setCurrentDirectory(const QByteArray &path)
{
    m_current = path;
    // Other drives' entries stay, so each finds its directory again later.
    m_perDrive.insert(driveOfPath(drives(), path), path);
}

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
    return path == folder || folder == "/"
        || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

char DriveSource::driveOfPath(const QList<Drive> &drives, const QByteArray &path)
{
    char best = 'C';
    qsizetype bestLength = -1;
    for (const Drive &drive : drives) {
        if (inside(path, drive.mountPoint) && drive.mountPoint.size() > bestLength) {
            best = drive.letter;
            bestLength = drive.mountPoint.size();
        }
    }
    return best;
}

QByteArray DriveSource::mountPointOf(const QByteArray &path)
{
    QByteArray best = "/";
    for (const Drive &drive : drives()) {
        if (inside(path, drive.mountPoint) && drive.mountPoint.size() > best.size())
            best = drive.mountPoint;
    }
    return best;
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
    m_perDrive.insert(driveOfPath(drives(), path), path);
}

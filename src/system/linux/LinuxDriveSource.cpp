/*
 * Builds the drive list from the kernel's mount table and answers free-space questions by drive
 * letter. The calls drives, spaces and currentDrive each read the mount table afresh through
 * table(), which hands m_letters, kept for the life of the object, to the letter assignment. Space
 * queries turn letters into mount points and pass them to the probe in one batch. Labels are
 * matched to mounts by resolved device path.
 */
#include "LinuxDriveSource.h"

#include "system/linux/MountTable.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Streams to the end instead of asking for a size first, since files under /proc report a size of
// 0. A file that cannot be opened gives an empty array.
QByteArray readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Follows links so that two names of one device compare equal. A path that cannot be resolved
// comes back unchanged.
QByteArray realPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.constData(), buffer) ? QByteArray(buffer) : path;
}

// udev writes unsafe characters of a label as \xHH.
QString unescapeLabel(const QByteArray &name)
{
    // Bytes are collected first and decoded as UTF-8 at the end, because one character may be
    // spread over several escapes.
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Both hex digits must be there, or the backslash is kept as it stands. In My\x20Disk the
        // digits 20 become a space, and the index skips the rest of the escape.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            bool ok = false;
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return QString::fromUtf8(out);
}

} // namespace

LinuxDriveSource::LinuxDriveSource(std::string procRoot, std::string labelDir, SpaceProbe::Query query,
                                   std::chrono::milliseconds bound)
    : m_procRoot(std::move(procRoot))
    , m_labelDir(std::move(labelDir))
    , m_probe(std::move(query), bound)
{
}

QHash<QByteArray, QString> LinuxDriveSource::readLabels(const std::string &labelDir)
{
    QHash<QByteArray, QString> labels;
    DIR *dir = opendir(labelDir.c_str());
    if (!dir)
        return labels;
    while (dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray link = QByteArray::fromStdString(labelDir) + '/' + name;
        // Keyed by the device the link leads to. When two labels lead to one device, the one read
        // later replaces the other.
        labels.insert(realPath(link), unescapeLabel(name));
    }
    closedir(dir);
    return labels;
}

QList<Drive> LinuxDriveSource::drives()
{
    return table(true);
}

QList<Drive> LinuxDriveSource::table(bool withLabels)
{
    const QList<MountTable::Mount> mounts =
        MountTable::userMounts(MountTable::parse(readAll(m_procRoot + "/self/mountinfo")));
    QHash<QByteArray, QString> labels;
    const QHash<QByteArray, QString> byDevice = withLabels ? readLabels(m_labelDir) : QHash<QByteArray, QString>();
    for (const MountTable::Mount &mount : mounts) {
        if (withLabels && mount.source.startsWith("/dev/")) {
            // The source may itself be a link, such as a /dev/mapper name, so it is resolved for
            // the lookup, but the label is stored under the source as the mount table writes it.
            const QString label = byDevice.value(realPath(mount.source));
            if (!label.isEmpty())
                labels.insert(mount.source, label);
        }
    }
    return MountTable::assignLetters(mounts, m_letters, labels);
}

DriveSpace LinuxDriveSource::space(char letter)
{
    return spaces({letter}).value(0);
}

QList<DriveSpace> LinuxDriveSource::spaces(const QList<char> &letters)
{
    const QList<Drive> table = this->table(false);
    QList<QByteArray> mountPoints;
    QList<qsizetype> asked; // index into mountPoints for each letter, -1 when unknown
    for (char letter : letters) {
        auto it = std::find_if(table.begin(), table.end(), [letter](const Drive &d) { return d.letter == letter; });
        if (it == table.end()) {
            asked << -1;
        } else {
            asked << mountPoints.size();
            mountPoints << it->mountPoint;
        }
    }
    // One call covers all the letters. If the second of three is unknown, asked holds 0, -1, 1,
    // and the result still has three entries, the middle one a default DriveSpace.
    const QList<DriveSpace> answers = m_probe.spaces(mountPoints);
    QList<DriveSpace> result;
    for (qsizetype index : asked)
        result << (index < 0 ? DriveSpace{} : answers.value(index));
    return result;
}

char LinuxDriveSource::driveOfPath(const QList<Drive> &drives, const QByteArray &path)
{
    char best = 'C';
    qsizetype bestLength = -1;
    for (const Drive &drive : drives) {
        const QByteArray &mp = drive.mountPoint;
        // The character after the prefix must be a slash, so that /mnt/usb2/x does not count as
        // inside /mnt/usb. The root holds every path, but being the shortest it loses to a deeper
        // mount point.
        const bool inside = path == mp || mp == "/"
            || (path.startsWith(mp) && path.size() > mp.size() && path[mp.size()] == '/');
        if (inside && mp.size() > bestLength) {
            best = drive.letter;
            bestLength = mp.size();
        }
    }
    return best;
}

char LinuxDriveSource::currentDrive()
{
    char buffer[PATH_MAX];
    // getcwd fails when the directory has been removed, for example; the root then stands in.
    const QByteArray cwd = ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
    return driveOfPath(table(false), cwd);
}

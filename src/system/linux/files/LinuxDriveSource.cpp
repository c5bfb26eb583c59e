/*
 * Presents the kernel's mounts as lettered drives, and answers how much space each has and which
 * mount holds a path. spaces() works from table(), table() works from mounts(), and each reads
 * only what m_refresh does not hold yet, then calls refreshed(), which arranges for the held data
 * to be dropped when the event loop is about to wait. The letters are kept apart in m_letters, so
 * dropping the rest does not reshuffle the drives.
 */
#include "LinuxDriveSource.h"

#include "system/linux/files/MountTable.h"

#include <QAbstractEventDispatcher>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// udev writes unsafe characters of a label as \xHH.
QString unescapeLabel(const QByteArray &name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // All four characters must be there: in "my\x20disk" the backslash is at 2, "20" gives 32,
        // a space, and i moves on to 5, the last digit. A sequence whose digits do not parse is
        // kept as it stands.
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
    // Decoded only once all bytes are joined, because one character may be spread over several
    // escapes: \xc3\xa9 is a single é.
    return QString::fromUtf8(out);
}

// "major:minor", as mountinfo names a filesystem.
QByteArray deviceNumber(dev_t device)
{
    return QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
}

QByteArray rootDevice()
{
    struct stat root {};
    return ::stat("/", &root) == 0 ? deviceNumber(root.st_dev) : QByteArray();
}

QByteArray workingDirectory()
{
    char buffer[PATH_MAX];
    // getcwd fails when, for example, the directory has been removed; the program then starts at
    // the root.
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
}

} // namespace

LinuxDriveSource::LinuxDriveSource(std::string procRoot, std::string labelDir, SpaceProbe::Query query,
                                   std::chrono::milliseconds bound)
    : DriveSource(workingDirectory())
    , m_procRoot(std::move(procRoot))
    , m_labelDir(std::move(labelDir))
    , m_probe(std::move(query), bound)
{
}

QHash<QByteArray, QString> LinuxDriveSource::readLabels(const std::string &labelDir)
{
    // Each link names a block device; its device number is what mountinfo
    // gives for the filesystem on it, so no mount source is ever resolved
    // (a source path may lead into a mount that hangs).
    QHash<QByteArray, QString> labels;
    DIR *dir = opendir(labelDir.c_str());
    if (!dir)
        return labels;
    while (dirent *entry = readdir(dir)) {
        struct stat device {};
        // With flags 0 the link is followed, so device describes the node it leads to; a dangling
        // link fails here and is skipped.
        if (entry->d_name[0] == '.' || fstatat(dirfd(dir), entry->d_name, &device, 0) != 0
            || !S_ISBLK(device.st_mode))
            continue;
        // st_rdev is the number of the block device itself; st_dev would be that of the filesystem
        // holding the node. Major 8 and minor 1 give the key "8:1".
        labels.insert(deviceNumber(device.st_rdev), unescapeLabel(entry->d_name));
    }
    closedir(dir);
    return labels;
}

QList<Drive> LinuxDriveSource::drives()
{
    return table();
}

const QList<MountTable::Mount> &LinuxDriveSource::mounts()
{
    if (!m_refresh.mounts) {
        m_refresh.mounts = MountTable::read(m_procRoot);
        refreshed();
    }
    return *m_refresh.mounts;
}

QList<Drive> LinuxDriveSource::table()
{
    if (!m_refresh.table) {
        // assignLetters both reads and rewrites m_letters, which is how a mount keeps its letter
        // from one refresh to the next. rootDevice() only matters when the table has no line for
        // "/".
        m_refresh.table = MountTable::assignLetters(MountTable::userMounts(mounts(), rootDevice()), m_letters,
                                                    readLabels(m_labelDir));
        refreshed();
    }
    return *m_refresh.table;
}

QByteArray LinuxDriveSource::mountPointOf(const QByteArray &path)
{
    QByteArray best = "/";
    for (const MountTable::Mount &mount : mounts()) {
        // The longest mount point holding the path wins: for /home/ann/x with mounts at /home and
        // /home/ann, best goes from "/" to "/home" to "/home/ann".
        if (mount.mountPoint.size() > best.size() && inside(path, mount.mountPoint))
            best = mount.mountPoint;
    }
    return best;
}

void LinuxDriveSource::refreshed()
{
    // What was read holds until the event loop next waits: the handlers of
    // one user action see one mount table and ask each drive once.
    if (m_watching)
        return;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        m_watching = true;
        // Connected once and left in place, so every later wait clears the data too. m_context as
        // receiver ends the connection when this object is destroyed, so the lambda never runs
        // with a dead this.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context,
                         [this] { m_refresh = {}; });
    } else {
        m_refresh = {};
    }
}

DriveSpace LinuxDriveSource::space(char letter)
{
    return spaces({letter}).value(0);
}

// The result has one item per letter asked for, in the same order and with repeats kept; a letter
// with no drive gets a default DriveSpace. Only drives whose size is not held yet are probed, each
// once: for C, D, C, Q with D already held and no drive Q, only C is asked.
QList<DriveSpace> LinuxDriveSource::spaces(const QList<char> &letters)
{
    const QList<Drive> table = this->table();
    QList<char> unknown;
    QList<QByteArray> mountPoints;
    QList<bool> local;
    for (char letter : letters) {
        auto it = std::find_if(table.begin(), table.end(), [letter](const Drive &d) { return d.letter == letter; });
        if (it != table.end() && !m_refresh.spaces.contains(letter) && !unknown.contains(letter)) {
            unknown << letter;
            mountPoints << it->mountPoint;
            local << !MountTable::mayHang(it->fsType);
        }
    }
    const QList<DriveSpace> answers = m_probe.spaces(mountPoints, local);
    // unknown, mountPoints, local and answers run in parallel, so index i means the same drive in
    // all four; they must be filled together.
    for (qsizetype i = 0; i < unknown.size(); ++i)
        m_refresh.spaces.insert(unknown[i], answers.value(i));
    refreshed();
    QList<DriveSpace> result;
    for (char letter : letters)
        result << m_refresh.spaces.value(letter);
    return result;
}

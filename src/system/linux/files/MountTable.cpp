/*
 * Parses the kernel's mountinfo, picks the mounts a user would call drives and gives them letters.
 * The steps run in order: read() and parse() yield every mount, userMounts() reduces them to one
 * per device with "/" in front, and assignLetters() names those and sorts them. Nothing is stored
 * here between calls; the caller owns the map of letters and passes it in again each time.
 */
#include "MountTable.h"

#include "system/linux/files/SafeFile.h"

#include <QSet>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Filesystems that hold no user files, or mirror others.
const QSet<QByteArray> &pseudoTypes()
{
    static const QSet<QByteArray> types = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "debugfs", "tracefs",
        "securityfs", "bpf", "mqueue", "configfs", "autofs", "squashfs", "overlay", "pstore",
        "hugetlbfs", "fusectl", "binfmt_misc", "efivarfs", "ramfs", "nsfs", "rpc_pipefs",
        "selinuxfs", "nfsd", "cpuset", "devfs", "usbfs", "aufs", "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs", "fuse.snapfuse", "fuse.appimage", "tmpfs",
    };
    return types;
}

const QSet<QByteArray> &networkTypes()
{
    // Being listed here has two effects through mayHang(): the type is reported as one that may
    // hang, and isUserFilesystem() accepts it without a source under /dev/.
    static const QSet<QByteArray> types = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs",
        "9p", "davfs", "lustre", "gpfs", "beegfs", "zfs", "virtiofs",
    };
    return types;
}

QByteArray mountKey(const MountTable::Mount &mount)
{
    // Both parts count, so a device mounted at another place is a new key and does not inherit its
    // old letter.
    return mount.device + ' ' + mount.mountPoint;
}

} // namespace

QByteArray MountTable::unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            // Three octal digits make one byte: \040 is 0*64 + 4*8 + 0 = 32, a space. The first
            // digit stops at 3 because \377 is already 255, the largest byte.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out += char((a - '0') * 64 + (b - '0') * 8 + (d - '0'));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A failed read is treated as empty text, which parses to no mounts at all; userMounts() still
// supplies a root then.
QList<MountTable::Mount> MountTable::read(const std::string &procRoot)
{
    // mountinfo is made as it is read: its size says nothing, so read to the end.
    return parse(SafeFile::readFigures(QByteArray::fromStdString(procRoot + "/self/mountinfo")).value_or(QByteArray()));
}

QList<MountTable::Mount> MountTable::parse(const QByteArray &mountinfo)
{
    QList<Mount> mounts;
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so type and source are found from
        // it. In "36 35 8:1 / /data rw shared:1 - ext4 /dev/sda1 rw" it is field 7, the type field
        // 8 and the source field 9.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 7 || separator < 6 || separator + 2 >= fields.size())
            continue;
        Mount mount;
        mount.device = fields[2];
        // Unescaped only after the split: a space inside a path arrives as \040 and would
        // otherwise cut the field in two.
        mount.root = unescape(fields[3]);
        mount.mountPoint = unescape(fields[4]);
        mount.fsType = unescape(fields[separator + 1]);
        mount.source = unescape(fields[separator + 2]);
        mounts << mount;
    }
    return mounts;
}

bool MountTable::mayHang(const QByteArray &fsType)
{
    return networkTypes().contains(fsType) || fsType == "fuse" || fsType.startsWith("fuse.");
}

bool MountTable::isUserFilesystem(const Mount &mount)
{
    if (mount.mountPoint == "/")
        return true;
    // Must come before the pseudoTypes() test, which lists tmpfs and would turn /tmp away as well.
    if (mount.fsType == "tmpfs")
        return mount.mountPoint == "/tmp";
    // Must come before mayHang(), which accepts anything starting with "fuse." and so would let in
    // fuse.portal and its like.
    if (pseudoTypes().contains(mount.fsType))
        return false;
    if (mayHang(mount.fsType))
        return true;
    return mount.source.startsWith("/dev/");
}

QList<MountTable::Mount> MountTable::userMounts(const QList<Mount> &mounts, const QByteArray &rootDevice)
{
    // Stands in for the root when the table has no line for "/", so the result is never empty.
    Mount root;
    root.device = rootDevice;
    root.root = root.mountPoint = "/";
    QList<Mount> result{root};
    QSet<QByteArray> devices{rootDevice};
    // "/" first: it is drive C whatever its type, and a later mount of the
    // same filesystem is a second mount.
    for (const Mount &mount : mounts) {
        if (mount.mountPoint == "/") {
            // Starts over at each "/" line, so the last one listed wins.
            result = {mount};
            devices = {mount.device};
        }
    }
    for (const Mount &mount : mounts) {
        // One drive per device, the first listed: with 8:2 at /home and then at /srv, only /home
        // stays. Further mounts of the root's device drop out the same way.
        if (mount.mountPoint == "/" || !isUserFilesystem(mount) || devices.contains(mount.device))
            continue;
        devices.insert(mount.device);
        result << mount;
    }
    return result;
}

QList<Drive> MountTable::assignLetters(const QList<Mount> &userMounts, QHash<QByteArray, char> &letters,
                                       const QHash<QByteArray, QString> &labels)
{
    QHash<QByteArray, char> kept;
    QSet<char> taken;
    // Remembered letters are claimed in a pass of their own, before new ones are given out. If
    // /data had D and a new /usb is listed ahead of it, /data keeps D and /usb gets E; in a single
    // pass /usb would take D.
    for (const Mount &mount : userMounts) {
        const QByteArray key = mountKey(mount);
        const char letter = mount.mountPoint == "/" ? 'C' : letters.value(key, 0);
        if (letter && !taken.contains(letter)) {
            kept.insert(key, letter);
            taken.insert(letter);
        }
    }
    QList<Drive> drives;
    for (const Mount &mount : userMounts) {
        const QByteArray key = mountKey(mount);
        char letter = kept.value(key, 0);
        // Starts at D because C is kept for "/". The test of letter skips the search for a mount
        // that already has one and ends it at the first free letter.
        for (char candidate = 'D'; !letter && candidate <= 'Z'; ++candidate) {
            if (!taken.contains(candidate)) {
                letter = candidate;
                taken.insert(letter);
                kept.insert(key, letter);
            }
        }
        if (!letter)
            continue; // more filesystems than letters
        Drive drive;
        drive.letter = letter;
        drive.mountPoint = mount.mountPoint;
        drive.fsType = mount.fsType;
        drive.label = labels.value(mount.device);
        if (drive.label.isEmpty() && !mount.source.startsWith("/dev/") && mount.fsType != "tmpfs"
            && mount.mountPoint != "/")
            drive.label = QString::fromUtf8(mount.source); // a network name
        drives << drive;
    }
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) { return a.letter < b.letter; });
    // Only mounts present now are carried over, so the letter of one that has gone is free for the
    // next newcomer.
    letters = kept;
    return drives;
}

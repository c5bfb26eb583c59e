/*
 * Runs mount table text through three steps and checks what each one yields: parse turns lines
 * into mounts, userMounts drops the ones a user keeps no files on, and assignLetters gives the
 * rest drive letters between C and Z. The letters hash belongs to the caller and carries the
 * assignments from one call to the next, so letters stay stable only when the same hash is handed
 * in again. Device numbers matter in two places: they reveal a second mount of the root's
 * filesystem, and they are the keys of the label hash.
 */
#include "system/linux/files/MountTable.h"

#include <gtest/gtest.h>

namespace {

// A desktop machine's table: pseudo filesystems, a second mount of the root
// filesystem, a USB stick with a blank in its mount point, a network share.
const QByteArray Desktop =
    "22 1 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 1 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 1 0:6 / /dev rw - devtmpfs udev rw\n"
    "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "26 25 0:25 / /run rw - tmpfs tmpfs rw\n"
    "27 25 0:26 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
    "28 25 8:3 / /home rw,relatime shared:7 master:1 - ext4 /dev/sda3 rw\n"
    "29 25 8:2 /srv /var/srv rw - ext4 /dev/sda2 rw\n"
    "30 25 0:40 / /proc/sys/fs/binfmt_misc rw - autofs systemd-1 rw\n"
    "31 25 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "32 25 8:17 / /media/me/MY\\040STICK rw - vfat /dev/sdb1 rw\n"
    "33 25 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "34 25 0:51 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "35 25 0:52 / /home/me/remote rw - fuse.sshfs me@host:/data rw\n"
    "36 25 0:53 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n";

// Reduces mounts to their mount points in the order given, so one comparison checks both which
// mounts survived and how they are ordered.
QList<QByteArray> mountPoints(const QList<MountTable::Mount> &mounts)
{
    QList<QByteArray> list;
    for (const auto &m : mounts)
        list << m.mountPoint;
    return list;
}

} // namespace

TEST(MountTable, ParsesFieldsAndEscapes)
{
    const auto mounts = MountTable::parse(Desktop);
    // Fifteen lines give fifteen mounts: parse leaves out no filesystem type, as that is the work
    // of userMounts.
    ASSERT_EQ(mounts.size(), 15);
    // Index 6 is the /home line. It has two optional fields, shared:7 and master:1, where other
    // lines have one or none, so type and source have to be found from the lone hyphen and not by
    // a fixed column.
    const MountTable::Mount &home = mounts[6];
    EXPECT_EQ(home.device, "8:3");
    EXPECT_EQ(home.mountPoint, "/home");
    EXPECT_EQ(home.fsType, "ext4");
    EXPECT_EQ(home.source, "/dev/sda3");
    EXPECT_EQ(mounts[10].mountPoint, "/media/me/MY STICK");
    // Three octal digits after a backslash make one byte: 011 is a tab, 012 a newline, 134 the
    // backslash itself. The final \04 has only two digits and stays as it is.
    EXPECT_EQ(MountTable::unescape("a\\011b\\012c\\134d\\04"), QByteArray("a\tb\nc\\d\\04"));
    // A line with too few fields, or an empty one, yields no mount and does not stop the parsing.
    EXPECT_TRUE(MountTable::parse("garbage\n\n1 2 3\n").isEmpty());
}

TEST(MountTable, KeepsTheFilesystemsAUserKeepsFilesOn)
{
    const auto user = MountTable::userMounts(MountTable::parse(Desktop));
    // The type alone does not decide: tmpfs stays at /tmp but goes at /run, and fuse.sshfs stays
    // while fuse.gvfsd-fuse goes. /var/srv goes because its device, 8:2, is already there as the
    // root.
    EXPECT_EQ(mountPoints(user), (QList<QByteArray>{"/", "/tmp", "/home", "/media/me/MY STICK", "/mnt/share",
                                                     "/home/me/remote"}));
}

// The overlay root is kept here, although an overlay deeper in the tree is dropped from the
// desktop table. It also gets C while standing last, after /work, which comes first among the user
// mounts but has to take D.
TEST(MountTable, RootIsDriveCWhateverItsType)
{
    const QByteArray container =
        "1 0 0:30 / /proc rw - proc proc rw\n"
        "2 0 8:1 /data /work rw - ext4 /dev/vda1 rw\n"
        "3 0 0:40 / / rw - overlay overlay rw\n";
    QHash<QByteArray, char> letters;
    const auto drives = MountTable::assignLetters(MountTable::userMounts(MountTable::parse(container)), letters, {});
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].mountPoint, "/");
    EXPECT_EQ(drives[1].letter, 'D');
    EXPECT_EQ(drives[1].mountPoint, "/work");
}

// In a chroot whose root is no mount point the table has no "/": it is C
// all the same, and a second mount of its filesystem is still left out.
TEST(MountTable, RootIsDriveCWhenTheTableLacksIt)
{
    const QByteArray chroot =
        "1 0 0:30 / /proc rw - proc proc rw\n"
        "2 0 8:1 /srv/root/data /data rw - ext4 /dev/vda1 rw\n"
        "3 0 8:2 / /home rw - ext4 /dev/vda2 rw\n";
    QHash<QByteArray, char> letters;
    // The extra argument tells userMounts the root's device, since no row does. The /data row is
    // on 8:1 too and so counts as a second mount of the root; what is left is the added "/" and
    // /home.
    const auto drives =
        MountTable::assignLetters(MountTable::userMounts(MountTable::parse(chroot), "8:1"), letters, {});
    QStringList table;
    for (const Drive &d : drives)
        table << QChar::fromLatin1(d.letter) + QString::fromUtf8(d.mountPoint);
    EXPECT_EQ(table, (QStringList{"C/", "D/home"}));
}

TEST(MountTable, LettersInTableOrderAndStableWhileMountsComeAndGo)
{
    QHash<QByteArray, char> letters;
    const QHash<QByteArray, QString> labels{{"8:17", QStringLiteral("MY STICK")}}; // by device number
    auto drives = MountTable::assignLetters(MountTable::userMounts(MountTable::parse(Desktop)), letters, labels);
    QByteArray seen;
    for (const Drive &d : drives)
        seen += d.letter;
    EXPECT_EQ(seen, "CDEFGH");
    EXPECT_EQ(drives[3].label, QStringLiteral("MY STICK"));
    EXPECT_EQ(drives[4].label, QStringLiteral("//server/share")); // the network name
    // The root has no entry in labels and no network name, so its label stays empty.
    EXPECT_TRUE(drives[0].label.isEmpty());

    // /home goes away: the others keep their letters; a new stick takes the free E.
    QByteArray later = Desktop;
    later.replace("28 25 8:3 / /home rw,relatime shared:7 master:1 - ext4 /dev/sda3 rw\n", "");
    later += "40 25 8:33 / /media/me/NEW rw - exfat /dev/sdc1 rw\n";
    // Passing the same hash again is what keeps F, G and H in place. The new stick is the last row
    // of the table but comes third in the result, so drives are ordered by letter and not by table
    // row.
    drives = MountTable::assignLetters(MountTable::userMounts(MountTable::parse(later)), letters, labels);
    QStringList table;
    for (const Drive &d : drives)
        table << QChar::fromLatin1(d.letter) + QString::fromUtf8(d.mountPoint);
    EXPECT_EQ(table, (QStringList{"C/", "D/tmp", "E/media/me/NEW", "F/media/me/MY STICK", "G/mnt/share",
                                  "H/home/me/remote"}));
}

TEST(MountTable, NeverMoreThanZ)
{
    QByteArray many = "1 0 8:0 / / rw - ext4 /dev/sda rw\n";
    // Each mount gets its own device number, or some could be taken for second mounts. With the
    // root that makes 31 mounts for 24 letters: the root is C, /m1 is D and so on to /m23 at Z,
    // and /m24 to /m30 get no drive.
    for (int i = 1; i <= 30; ++i)
        many += QByteArray::number(i + 1) + " 1 8:" + QByteArray::number(i) + " / /m" + QByteArray::number(i)
            + " rw - ext4 /dev/sd" + QByteArray::number(i) + " rw\n";
    QHash<QByteArray, char> letters;
    const auto drives = MountTable::assignLetters(MountTable::userMounts(MountTable::parse(many)), letters, {});
    ASSERT_EQ(drives.size(), 24);
    EXPECT_EQ(drives.back().letter, 'Z');
    EXPECT_EQ(drives.back().mountPoint, "/m23");
}

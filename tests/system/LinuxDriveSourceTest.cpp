/*
 * Checks how mounted filesystems become lettered drives, how their sizes are measured and which
 * mount a path belongs to. Some tests compare the answers with the running machine, through
 * statvfs, df and findmnt. Others write a mountinfo table into a temporary directory, and some of
 * these also pass in a query function, so that measurements can be counted. The SpaceProbe tests
 * need no table: they supply queries that hang, or refuse the probe its threads, and look at how
 * long the caller waits and where the query runs. A size of -1 means that no figure could be had.
 */
#include "system/linux/files/LinuxDriveSource.h"
#include "system/linux/files/MountTable.h"
#include "system/linux/files/SpaceProbe.h"

#include "support/HangingFilesystem.h"
#include "support/PidsLimit.h"
#include "system/Threads.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

TEST(LinuxDriveSource, AgreesWithStatvfsOnThisMachine)
{
    LinuxDriveSource source;
    const QList<Drive> drives = source.drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives.front().letter, 'C');
    EXPECT_EQ(drives.front().mountPoint, "/");
    for (const Drive &drive : drives) {
        // Letters run from C to Z, and kernel filesystems such as proc must not use any of them
        // up. The checks go by type and by path, so a pseudo filesystem of a type missing from the
        // list is still caught under /proc or /sys.
        EXPECT_GE(drive.letter, 'C');
        EXPECT_LE(drive.letter, 'Z');
        for (const char *pseudo : {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs", "mqueue"})
            EXPECT_NE(drive.fsType, pseudo) << drive.mountPoint.constData();
        EXPECT_FALSE(drive.mountPoint.startsWith("/proc") || drive.mountPoint.startsWith("/sys"));

        struct statvfs info {};
        ASSERT_EQ(statvfs(drive.mountPoint.constData(), &info), 0);
        const DriveSpace space = source.space(drive.letter);
        // statvfs counts blocks in units of f_frsize, so 1000 blocks of 4096 bytes make 4,096,000
        // bytes. The free figure is built on f_bavail, what an unprivileged user may still fill,
        // which leaves out the blocks reserved for root.
        EXPECT_EQ(space.totalBytes, std::int64_t(info.f_blocks) * std::int64_t(info.f_frsize));
        // Free space moves while we look; a megabyte is the same reading.
        EXPECT_NEAR(double(space.freeBytes), double(info.f_bavail) * double(info.f_frsize), 1 << 20);
    }
    // No drive is ever lettered A or B, so these ask for a drive that does not exist: the answer
    // is -1 rather than 0, which would read as a full or empty disk.
    EXPECT_EQ(source.space('A').totalBytes, -1);
    EXPECT_EQ(source.space('B').freeBytes, -1);
}

TEST(LinuxDriveSource, AgreesWithDf)
{
    LinuxDriveSource source;
    for (const Drive &drive : source.drives()) {
        QProcess df;
        // With -B1 df prints plain bytes instead of kilobyte blocks, and the two chosen columns
        // leave a heading and one line of figures, hence exactly two lines below.
        df.start(QStringLiteral("df"), {QStringLiteral("-B1"), QStringLiteral("--output=size,avail"),
                                        QString::fromLocal8Bit(drive.mountPoint)});
        ASSERT_TRUE(df.waitForFinished(10000));
        const QList<QByteArray> lines = df.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2) << drive.mountPoint.constData();
        const QList<QByteArray> figures = lines[1].simplified().split(' ');
        const DriveSpace space = source.space(drive.letter);
        EXPECT_EQ(space.totalBytes, figures[0].toLongLong()) << drive.mountPoint.constData();
        EXPECT_NEAR(double(space.freeBytes), figures[1].toDouble(), 1 << 20) << drive.mountPoint.constData();
    }
}

TEST(LinuxDriveSource, TheCurrentDirectorysDrive)
{
    // The deepest mount that holds the path wins, compared by whole path components.
    // "/home/me/usbstick" begins with the letters of "/home/me/usb" but lies beside it, so it
    // falls to D; "/homeless" likewise passes over "/home" and falls to C. An empty list still
    // gives C.
    const QList<Drive> drives = {{'C', "/", {}, "ext4"}, {'D', "/home", {}, "ext4"}, {'E', "/home/me/usb", {}, "vfat"}};
    EXPECT_EQ(DriveSource::driveOfPath(drives, "/home/me/usb/photos"), 'E');
    EXPECT_EQ(DriveSource::driveOfPath(drives, "/home/me/usb"), 'E');
    EXPECT_EQ(DriveSource::driveOfPath(drives, "/home/me/usbstick"), 'D');
    EXPECT_EQ(DriveSource::driveOfPath(drives, "/homeless"), 'C');
    EXPECT_EQ(DriveSource::driveOfPath({}, "/anything"), 'C');
    // Where the test runs, as findmnt tells its mount point.
    QProcess findmnt;
    // findmnt -T looks up the mount that holds a path, which need not be a mount point itself; -n
    // drops the heading, so the first line of output is already the mount point.
    findmnt.start(QStringLiteral("findmnt"), {QStringLiteral("-n"), QStringLiteral("-o"), QStringLiteral("TARGET"),
                                              QStringLiteral("-T"), QDir::currentPath()});
    ASSERT_TRUE(findmnt.waitForFinished(10000));
    const QByteArray mountPoint = findmnt.readAllStandardOutput().split('\n').value(0); // once for each mount stacked there
    LinuxDriveSource source;
    const QList<Drive> shown = source.drives();
    const auto here = std::find_if(shown.begin(), shown.end(), [&](const Drive &d) { return d.mountPoint == mountPoint; });
    ASSERT_NE(here, shown.end()) << mountPoint.constData();
    EXPECT_EQ(source.currentDrive(), here->letter) << mountPoint.constData();
}

// A /proc of our own: self/mountinfo as the test writes it.
class FakeProc
{
public:
    // The directory and all in it are removed with this object, so each test declares it ahead of
    // the source that reads from it.
    FakeProc() { QDir().mkpath(dir.filePath(QStringLiteral("self"))); }
    // Replaces the whole table. The file is closed as the function returns, so the text is on disk
    // before the source reads it.
    void mountinfo(const QByteArray &text)
    {
        QFile file(dir.filePath(QStringLiteral("self/mountinfo")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    std::string root() const { return dir.path().toStdString(); }
    std::string labels() const { return dir.filePath(QStringLiteral("by-label")).toStdString(); }

    QTemporaryDir dir;
};

TEST(LinuxDriveSource, LabelsFromUdevLinksByDeviceNumberNeverByMountSource)
{
    FakeProc proc;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(proc.labels())));
    // The node carries device number 8:17, the same as the second mount in the table below, and
    // that number is the one thing that ties the label to the mount. Making a block device takes
    // privileges, so an ordinary user's run is skipped.
    const QByteArray node = QFile::encodeName(proc.dir.filePath(QStringLiteral("sdb1")));
    if (::mknod(node.constData(), S_IFBLK | 0600, makedev(8, 17)) != 0)
        GTEST_SKIP() << "cannot make a block device node here";
    // The link's name is the label, with the space written as \x20 in the manner of udev, and must
    // come back decoded as "MY STICK". Its target is relative to by-label, so it leads to the node
    // made above. Nothing links to 8:2, so the root drive has no label.
    ASSERT_TRUE(QFile::link(QStringLiteral("../sdb1"), proc.dir.filePath(QStringLiteral("by-label/MY\\x20STICK"))));
    // A source path that leads through other mounts is never looked at.
    proc.mountinfo("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
                   "2 1 8:17 / /media/stick rw - vfat /dev/../mnt/hung/share/x rw\n");
    LinuxDriveSource source(proc.root(), proc.labels());
    const QList<Drive> drives = source.drives();
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[1].label, QStringLiteral("MY STICK"));
    EXPECT_TRUE(drives[0].label.isEmpty());
    EXPECT_TRUE(LinuxDriveSource::readLabels("/nonexistent").isEmpty());
}

TEST(LinuxDriveSource, OneUserActionReadsTheTableAndEachSizeOnce)
{
    FakeProc proc;
    proc.mountinfo("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n");
    std::atomic<int> queries = 0;
    // Stands in for the real measurement and counts how often it is asked. The figures are free
    // bytes first, then total, so 200 is the total expected below.
    LinuxDriveSource source(proc.root(), proc.labels(), [&queries](const QByteArray &) {
        ++queries;
        return DriveSpace{100, 200};
    });
    EXPECT_EQ(source.drives().size(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.space('C').totalBytes, 200);
    EXPECT_EQ(source.currentDrive(), 'C');
    EXPECT_EQ(queries, 1);

    // A mount that appears meanwhile shows at the next action, not in the middle of this one.
    proc.mountinfo("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n2 1 8:3 / /home rw - ext4 /dev/sda3 rw\n");
    EXPECT_EQ(source.drives().size(), 1);
    // What was read is kept until control returns to the event loop. Without this pause the source
    // would go on answering from the old table of one drive.
    QEventLoop idle; // the event loop waits: the action is over
    QTimer::singleShot(10, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(source.drives().size(), 2);
    // One answer comes back for each letter asked, repeats and unknown letters included, so
    // callers can match them by position. The count goes from 1 to 3: C and D are measured once
    // each, the second C is shared, and Q has no drive to measure.
    EXPECT_EQ(source.spaces({'C', 'D', 'C', 'Q'}).size(), 4);
    EXPECT_EQ(queries, 3);
}

// A chroot's table may not name "/": drive C is still the filesystem there.
TEST(LinuxDriveSource, DriveCIsTheRootWhenTheTableLacksIt)
{
    FakeProc proc;
    proc.mountinfo("2 1 8:3 / /home rw - ext4 /dev/sda3 rw\n");
    QList<QByteArray> asked;
    LinuxDriveSource source(proc.root(), proc.labels(), [&asked](const QByteArray &path) {
        asked << path;
        return DriveSpace{100, 200};
    });
    const QList<Drive> drives = source.drives();
    ASSERT_FALSE(drives.isEmpty());
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].mountPoint, "/");
    EXPECT_EQ(source.space('C').totalBytes, 200);
    // Listing the drives measures nothing: the only query is the one for C, and it goes to "/"
    // although the table has no such line.
    EXPECT_EQ(asked, QList<QByteArray>{"/"});
}

TEST(SpaceProbe, AHungDriveCostsTheBoundOnceAndThenAnswersAtOnce)
{
    HangingFilesystem fs;
    SpaceProbe probe(fs.query(), 300ms);

    const auto start = std::chrono::steady_clock::now();
    const DriveSpace hung = probe.space("/hung");
    EXPECT_EQ(hung.totalBytes, -1);
    EXPECT_EQ(hung.freeBytes, -1);
    // The first query is still out, so these two calls neither start another nor wait out the 300
    // ms again. That makes two queries in all, one for each mount.
    EXPECT_EQ(probe.space("/hung").totalBytes, -1);
    EXPECT_EQ(probe.space("/hung").totalBytes, -1);
    const DriveSpace fine = probe.space("/fine");
    EXPECT_EQ(fine.totalBytes, 200);
    // Generous: the point is that the caller came back, not how fast.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(fs.started, 2); // one query in flight for the hung mount, not three
}

TEST(SpaceProbe, SeveralHungDrivesShareOneDeadline)
{
    HangingFilesystem fs;
    SpaceProbe probe(fs.query(), 500ms);
    const auto start = std::chrono::steady_clock::now();
    // The drive that answers sits between hung ones, to show that its figures survive the others'
    // timeout and that the results keep the order of the request.
    const QList<DriveSpace> spaces = probe.spaces({"/hung1", "/fine", "/hung2", "/hung3", "/hung4"});
    const auto spent = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(spaces.size(), 5);
    EXPECT_EQ(spaces[0].totalBytes, -1);
    EXPECT_EQ(spaces[1].totalBytes, 200);
    EXPECT_EQ(spaces[3].totalBytes, -1);
    EXPECT_LT(spent, 1500ms); // one bound for all, not 4 x 500 ms
}

TEST(SpaceProbe, AnAnswerAfterTheHangIsSeenNextTime)
{
    HangingFilesystem fs;
    SpaceProbe probe(fs.query(), 100ms);
    EXPECT_EQ(probe.space("/hung").totalBytes, -1);
    fs.letGo();
    DriveSpace later;
    // The late answer has a total of 2, unlike the 200 of a mount that never hung, so seeing it
    // proves that the query once given up on was heard. It arrives from another thread at no fixed
    // moment, hence the repeated tries.
    for (int i = 0; i < 100 && later.totalBytes != 2; ++i) {
        std::this_thread::sleep_for(10ms);
        later = probe.space("/hung");
    }
    EXPECT_EQ(later.totalBytes, 2);
}

// With no thread to be had, a local filesystem is asked on the caller's
// thread, so its figures stay true; one that may hang counts as not ready.
TEST(SpaceProbe, WithoutAThreadALocalFilesystemIsAskedHere)
{
    QList<QByteArray> askedHere;
    const std::thread::id caller = std::this_thread::get_id();
    SpaceProbe probe([&](const QByteArray &mountPoint) {
        // Only calls on the caller's thread are noted, so the list needs no lock, and the last
        // check can tell that the later query ran elsewhere.
        if (std::this_thread::get_id() == caller)
            askedHere << mountPoint;
        return DriveSpace{100, 200};
    });
    // One refusal for each of the two mounts. The flags passed next say which may be asked here:
    // "/" is local, "/mnt/share" is not.
    Threads::refuseNext(2);
    const QList<DriveSpace> spaces = probe.spaces({"/", "/mnt/share"}, {true, false});
    ASSERT_EQ(spaces.size(), 2);
    EXPECT_EQ(spaces[0].totalBytes, 200);
    EXPECT_EQ(spaces[1].totalBytes, -1);
    EXPECT_EQ(askedHere, QList<QByteArray>{"/"});
    EXPECT_EQ(probe.space("/mnt/share").totalBytes, 200); // with threads again, asked as ever
    EXPECT_EQ(askedHere, QList<QByteArray>{"/"});
}

// The same on this machine, with the system's own limit on processes
// reached: the drives that are there are measured, and those that may
// hang (network shares, FUSE) are told apart by their type.
TEST(LinuxDriveSource, WithNoThreadToBeHadTheLocalDrivesAreMeasured)
{
    EXPECT_TRUE(MountTable::mayHang("nfs4"));
    EXPECT_TRUE(MountTable::mayHang("fuse.sshfs"));
    EXPECT_TRUE(MountTable::mayHang("fuse"));
    EXPECT_FALSE(MountTable::mayHang("ext4"));
    EXPECT_FALSE(MountTable::mayHang("tmpfs"));
    LinuxDriveSource source;
    const QList<Drive> drives = source.drives();
    ASSERT_FALSE(drives.isEmpty());
    const PidsLimit limit;
    if (!limit.applied())
        GTEST_SKIP() << "no pids cgroup to hold the threads here (needs root)";
    // Makes sure the limit really bites. If a thread could still be had, the sizes below would be
    // measured in the usual way and prove nothing about the fallback.
    ASSERT_FALSE(Threads::tryStart([] {}).joinable()) << "a thread could still be started";
    for (const Drive &drive : drives) {
        // These have to be passed over, because the statvfs call below runs on the test's own
        // thread and would block there if the mount did not answer.
        if (MountTable::mayHang(drive.fsType))
            continue;
        struct statvfs info {};
        ASSERT_EQ(statvfs(drive.mountPoint.constData(), &info), 0);
        EXPECT_EQ(source.space(drive.letter).totalBytes, std::int64_t(info.f_blocks) * std::int64_t(info.f_frsize))
            << drive.mountPoint.constData();
    }
}

TEST(LinuxDriveSource, AHungMountIsKeyedByItselfDriveOrNot)
{
    // Work on a mount that hangs holds up that mount alone: a network share
    // of GNOME's, a bind mount, a mount past Z are keys of their own.
    FakeProc proc;
    // The fourth line is a bind mount: it has the device number of /home, 8:3, so the device alone
    // cannot tell the two apart. mountinfo writes a space in a path as \040, which must be decoded
    // before paths are compared.
    QByteArray table = "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
                       "2 1 8:3 / /home rw - ext4 /dev/sda3 rw\n"
                       "3 2 0:50 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
                       "4 2 8:3 /me/music /home/me/m\\040usic rw - ext4 /dev/sda3 rw\n"
                       "5 1 0:22 / /proc rw - proc proc rw\n";
    // C to Z gives 24 letters, fewer than these thirty mounts alone, so the last of them,
    // /mnt/d29, gets none.
    for (int i = 0; i < 30; ++i)
        table += QByteArray::number(10 + i) + " 1 9:" + QByteArray::number(i) + " / /mnt/d" + QByteArray::number(i)
            + " rw - ext4 /dev/md" + QByteArray::number(i) + " rw\n";
    proc.mountinfo(table);
    LinuxDriveSource source(proc.root(), proc.labels());
    // Each path must lead to the deepest mount above it. "/run/user/1000" is the parent of a mount
    // and not inside it, so it belongs to "/"; "/home/me/m usical" only shares its first letters
    // with the bind mount, so it belongs to "/home". /proc is never shown as a drive and is still
    // a key.
    const struct { const char *path, *mount; } cases[] = {
        {"/run/user/1000/gvfs/smb-share:server=x/docs", "/run/user/1000/gvfs"},
        {"/run/user/1000", "/"},
        {"/home/me/m usic/a", "/home/me/m usic"},
        {"/home/me/m usical", "/home"},
        {"/home", "/home"},
        {"/proc/self", "/proc"},
        {"/mnt/d29/x", "/mnt/d29"}, // no letter left for it
        {"/usr/bin", "/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(source.mountPointOf(c.path), QByteArray(c.mount)) << c.path;
}

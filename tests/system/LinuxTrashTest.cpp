/*
 * Checks that moving a file to the trash renames it into a trash folder of its own filesystem and
 * writes a matching record of where it came from. The record tests check pure text rules: path
 * escaping, the date layout and the choice of a name that fits. The fixtures then run a mover on
 * real files, one inside a temporary data folder and one on a tmpfs mounted for the test, and
 * compare inodes, bytes and error text afterwards. The last tests list a file first, change what
 * its path leads to, and expect a refusal unless the listed identity still matches. Tests that
 * need a mount, a read-only folder or desktop tools skip themselves where these can't be had.
 */
#include "system/linux/files/LinuxFileSystem.h"
#include "system/linux/files/LinuxTrash.h"
#include "system/linux/files/TrashRecord.h"

#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened gives empty bytes, just like an empty file. Tests therefore compare
// with text that is not empty, so that a missing file fails them too.
QByteArray bytesOf(const QByteArray &path)
{
    // By bytes: a name need not be UTF-8.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes;
    char buffer[4096];
    // The check of fd comes first, so a failed open never reaches read. The loop ends at 0, the
    // end of the file, or at -1, an error, and keeps what was read so far.
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

// Returns void because the ASSERT macros need it. A failed ASSERT here leaves only this helper: it
// marks the test as failed, but the caller runs on. An existing file is emptied and keeps its
// inode.
void make(const QByteArray &path, const QByteArray &content = "content")
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

// Device and inode together name one file while it exists. Equal values before and after a move
// show a rename, since a copy would have an inode of its own.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

// Uses lstat, so a link is identified itself and not its target. A missing path gives zeros, and
// two missing paths would compare equal: take the first identity while the file surely exists.
Identity identity(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino};
}

// True for a link whose target is missing as well, because lstat doesn't follow it.
bool exists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// A tmpfs mounted for the test: a filesystem of its own, with its own top directory.
class Mount
{
public:
    explicit Mount(const QByteArray &at) : m_at(at)
    {
        // The mount is tried only once the directory is made, so m_ok means both steps worked. It
        // stays false if the directory already exists or the process may not mount.
        m_ok = ::mkdir(at.constData(), 0755) == 0 && ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=16m") == 0;
    }
    ~Mount()
    {
        // MNT_DETACH takes the mount out of the tree at once, even if something still holds a file
        // open on it. The empty directory stays behind for the temporary folder's clean-up.
        if (m_ok)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_at;
    bool m_ok = false;
};

// The user's number as text, as it appears in the names of trash folders on mounted volumes.
const QByteArray Uid = QByteArray::number(::getuid());

} // namespace

TEST(TrashRecord, PathsAreEscapedAsRfc2396Says)
{
    // Escaping works byte by byte with capital hex digits: the two bytes of an accented letter
    // become %C3%A9, and a lone byte that is not UTF-8 becomes %E9. Slashes stay, so a path
    // remains readable as a path.
    const struct { QByteArray path, escaped; } cases[] = {
        {"/home/me/a b.txt", "/home/me/a%20b.txt"},
        {"/x/100%.txt", "/x/100%25.txt"},
        {"/x/two\nlines", "/x/two%0Alines"},
        {"/x/caf\xc3\xa9", "/x/caf%C3%A9"},
        {"/x/raw\xe9", "/x/raw%E9"},
        {"/x/a;b?c:d@e&f=g+h$i,j#k", "/x/a%3Bb%3Fc%3Ad%40e%26f%3Dg%2Bh%24i%2Cj%23k"},
        {"/x/keep-_.!~*'()", "/x/keep-_.!~*'()"},
        {"relative/path", "relative/path"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrashRecord::percentEncoded(c.path), c.escaped) << c.path.constData();

    // std::tm counts years from 1900 and months from 0, so 126 and 11 give 2026-12. The one-digit
    // day, hour, minute and second show that each is padded to two digits.
    std::tm when {};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    EXPECT_EQ(TrashRecord::text("/a b", when), QByteArray("[Trash Info]\nPath=/a%20b\nDeletionDate=2026-12-07T09:05:03\n"));
}

TEST(TrashRecord, NamesTriedInTurnAndCutToFit)
{
    // The first try keeps the name as it is. Later tries put the number before the last suffix,
    // and a leading dot doesn't begin a suffix, so .bashrc becomes .bashrc.2.
    EXPECT_EQ(TrashRecord::candidate("a.txt", 1), QByteArray("a.txt"));
    EXPECT_EQ(TrashRecord::candidate("a.txt", 2), QByteArray("a.2.txt"));
    EXPECT_EQ(TrashRecord::candidate("archive.tar.gz", 3), QByteArray("archive.tar.3.gz"));
    EXPECT_EQ(TrashRecord::candidate(".bashrc", 2), QByteArray(".bashrc.2"));
    EXPECT_EQ(TrashRecord::candidate("README", 2), QByteArray("README.2"));
    // A record's name, the name and ".trashinfo", takes at most 255 bytes.
    const QByteArray long250 = QByteArray(246, 'x') + ".txt";
    // With 10 bytes for ".trashinfo", 245 are left for the name: 241 + 4 for the first try, and
    // 238 + 3 + 4 once ".12" is added. The stem is cut and the suffix kept.
    EXPECT_EQ(TrashRecord::candidate(long250, 1), QByteArray(241, 'x') + ".txt");
    EXPECT_EQ(TrashRecord::candidate(long250, 12), QByteArray(238, 'x') + ".12.txt");
    // Never inside a character of two bytes.
    QByteArray accents;
    // 123 letters of two bytes make 246, and ".md" brings the name to 249, so it must be cut to
    // fit 245. Half a letter left at the cut would decode to the replacement character.
    for (int i = 0; i < 123; ++i)
        accents += "\xc3\xa9";
    const QByteArray cut = TrashRecord::candidate(accents + ".md", 1);
    EXPECT_LE(cut.size() + 10, 255);
    EXPECT_TRUE(cut.endsWith("\xc3\xa9.md"));
    EXPECT_FALSE(QString::fromUtf8(cut).contains(QChar::ReplacementCharacter));
    // A name that is not UTF-8 at all is cut by bytes, never to nothing.
    const QByteArray raw(255, '\x80');
    for (int n : {1, 2, 9999}) {
        const QByteArray shortened = TrashRecord::candidate(raw, n);
        EXPECT_GT(shortened.size(), 200) << n;
        EXPECT_LE(shortened.size() + 10, 255) << n;
    }
}

// The order of the members matters: each path is built from the one above it, and mover takes
// data, so they must be declared in this order. SetUp makes only the source folder; data and the
// trash in it are left for the mover to create.
class HomeTrash : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray data = root + "/data";
    const QByteArray source = root + "/source";
    const QByteArray trash = data + "/Trash";
    LinuxTrash mover{data};
    QString why;

    void SetUp() override { ASSERT_EQ(::mkdir(source.constData(), 0755), 0); }
    // Runs before tmp is destroyed, and also after a failed assertion. rm takes names as bytes, so
    // it removes those that are not UTF-8 as well.
    void TearDown() override { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), tmp.path()}); }
};

TEST_F(HomeTrash, EachNameMovesWithAnExactRecord)
{
    // The last name is legal for a file but too long for a record: 250 bytes plus 10 is over 255.
    // It is kept under 245 bytes, while the record's Path still holds all 250.
    const QList<QByteArray> names = {"a b.txt", "100%.txt", "two\nlines", "caf\xe9.bin", QByteArray(250, 'n')};
    for (const QByteArray &name : names) {
        const QByteArray path = source + '/' + name;
        make(path);
        const Identity before = identity(path);
        const std::time_t start = std::time(nullptr);
        ASSERT_TRUE(mover.moveToTrash(path, &why)) << why.toStdString();
        EXPECT_FALSE(exists(path));
        const QByteArray kept = TrashRecord::candidate(name, 1);
        // The same device and inode under the new name prove that the file was renamed and not
        // copied.
        EXPECT_EQ(identity(trash + "/files/" + kept), before) << name.constData();
        const QByteArray record = bytesOf(trash + "/info/" + kept + ".trashinfo");
        const QByteArray expectedStart = "[Trash Info]\nPath=" + TrashRecord::percentEncoded(path) + "\nDeletionDate=";
        EXPECT_TRUE(record.startsWith(expectedStart)) << name.constData() << " / " << record.constData();
        std::tm local {};
        ::localtime_r(&start, &local);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\n$"))
                        .match(QString::fromLatin1(record.mid(record.indexOf("DeletionDate="))))
                        .hasMatch());
        EXPECT_TRUE(record.contains(QByteArray::number(local.tm_year + 1900) + '-'));
    }
    struct stat info {};
    ASSERT_EQ(::stat(trash.constData(), &info), 0);
    // The trash must be closed to group and others, as it holds files from folders that may have
    // been private.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(HomeTrash, TheSameNameTwiceNeverOverwrites)
{
    make(source + "/a.txt", "first");
    ASSERT_TRUE(mover.moveToTrash(source + "/a.txt", &why));
    // The path is free again after the first move, so a second file can be made there. In the
    // trash a.txt is taken and the mover goes on to a.2.txt, but the record must still give the
    // original name.
    make(source + "/a.txt", "second");
    ASSERT_TRUE(mover.moveToTrash(source + "/a.txt", &why));
    EXPECT_EQ(bytesOf(trash + "/files/a.txt"), QByteArray("first"));
    EXPECT_EQ(bytesOf(trash + "/files/a.2.txt"), QByteArray("second"));
    EXPECT_TRUE(bytesOf(trash + "/info/a.2.txt.trashinfo").contains("Path=" + source + "/a.txt\n"));
}

TEST_F(HomeTrash, ALinkGoesItselfAndReadOnlyFilesToo)
{
    make(source + "/target", "kept");
    ASSERT_EQ(::symlink("target", (source + "/link").constData()), 0);
    ASSERT_TRUE(mover.moveToTrash(source + "/link", &why));
    EXPECT_EQ(bytesOf(source + "/target"), QByteArray("kept"));
    struct stat info {};
    // Must be lstat: the link's target is relative and would now be looked up in the trash's files
    // folder, where there is none, so stat would fail.
    ASSERT_EQ(::lstat((trash + "/files/link").constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // A rename needs write permission on the folders, not on the file, so mode 0444 must not stop
    // the move.
    ASSERT_EQ(::chmod((source + "/target").constData(), 0444), 0);
    EXPECT_TRUE(mover.moveToTrash(source + "/target", &why)) << why.toStdString();
}

TEST_F(HomeTrash, TheDesktopsToolsListAndRestoreIt)
{
    make(source + "/Grüße — report.txt", "bytes for bytes");
    ASSERT_TRUE(mover.moveToTrash(source + "/Grüße — report.txt", &why));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tools look for the trash under XDG_DATA_HOME. Pointing it at data keeps them away from
    // the real trash of whoever runs the test.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QFile::decodeName(data));
    // A UTF-8 locale is needed for the tool to print the accented name and the dash as the bytes
    // that are compared below.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("trash-list"), {});
    if (!list.waitForStarted(5000))
        GTEST_SKIP() << "trash-cli is not installed";
    ASSERT_TRUE(list.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(QFile::decodeName(source) + QStringLiteral("/Grüße — report.txt")));

    QProcess restore;
    restore.setProcessEnvironment(environment);
    restore.setWorkingDirectory(QFile::decodeName(source));
    restore.start(QStringLiteral("trash-restore"), {QFile::decodeName(source)});
    // Answers the tool's question with the index of the only file trashed here. Closing the
    // channel then gives it an end of input, so it can't wait for more.
    restore.write("0\n");
    restore.closeWriteChannel();
    ASSERT_TRUE(restore.waitForFinished(20000));
    EXPECT_EQ(bytesOf(source + "/Grüße — report.txt"), QByteArray("bytes for bytes"));
}

TEST_F(HomeTrash, ATrashThatCannotBeWrittenLeavesTheFile)
{
    make(source + "/a.txt");
    make(source + "/b.txt");
    // Creates the info and files folders, which must exist before they can be made read-only
    // below.
    ASSERT_TRUE(mover.moveToTrash(source + "/a.txt", &why)); // the trash exists now
    {
        ReadOnlyFolder locked(QFile::decodeName(trash + "/info"));
        if (!locked.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(mover.moveToTrash(source + "/b.txt", &why));
        // The system's reason last: EACCES, or EPERM for root.
        EXPECT_EQ(why.left(why.lastIndexOf(u": ")), QStringLiteral("cannot write in the trash folder ") + QFile::decodeName(trash));
    }
    // With no record written, the file must not have moved: the record comes first, so a file
    // never lands in the trash without a note of its origin.
    EXPECT_TRUE(exists(source + "/b.txt"));
    {
        // The record is made, the rename fails: the record goes again.
        ReadOnlyFolder locked(QFile::decodeName(trash + "/files"));
        EXPECT_FALSE(mover.moveToTrash(source + "/b.txt", &why));
        EXPECT_EQ(why.left(why.lastIndexOf(u": ")),
                  QStringLiteral("cannot move ") + QFile::decodeName(source) + QStringLiteral("/b.txt to the trash"));
    }
    EXPECT_TRUE(exists(source + "/b.txt"));
    // A record left behind would list a file that the trash doesn't hold.
    EXPECT_FALSE(exists(trash + "/info/b.txt.trashinfo"));
}

// The mover's data folder lies outside the mounted volume, so a file on the volume can't be
// renamed into it and needs a trash on the volume itself.
class TopDirectoryTrash : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    const QByteArray top = QFile::encodeName(tmp.path()) + "/volume";
    // Declared after tmp, so it is destroyed first and the volume is unmounted before the
    // temporary folder is removed. A pointer lets SetUp do the mounting, where a failure can still
    // skip the test.
    std::unique_ptr<Mount> volume;
    LinuxTrash mover{QFile::encodeName(tmp.path()) + "/data"};
    QString why;

    void SetUp() override
    {
        volume = std::make_unique<Mount>(top);
        if (!volume->ok())
            GTEST_SKIP() << "cannot mount a tmpfs here";
        ASSERT_EQ(::mkdir((top + "/photos").constData(), 0755), 0);
        make(top + "/photos/a b.jpg");
    }
};

TEST_F(TopDirectoryTrash, ItsOwnTrashMadeWhenMissing)
{
    const Identity before = identity(top + "/photos/a b.jpg");
    ASSERT_TRUE(mover.moveToTrash(top + "/photos/a b.jpg", &why)) << why.toStdString();
    const QByteArray own = top + "/.Trash-" + Uid;
    EXPECT_EQ(identity(own + "/files/a b.jpg"), before);
    const QByteArray record = bytesOf(own + "/info/a b.jpg.trashinfo");
    // On a volume the Path is relative to its top directory, so the record stays right when the
    // volume is mounted elsewhere.
    EXPECT_TRUE(record.startsWith("[Trash Info]\nPath=photos/a%20b.jpg\nDeletionDate=")) << record.constData();
    struct stat info {};
    ASSERT_EQ(::stat(own.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TopDirectoryTrash, ASharedStickyTrashIsUsedAndAPlainOneIsNot)
{
    ASSERT_EQ(::mkdir((top + "/.Trash").constData(), 0777), 0);
    // mkdir's mode is narrowed by the umask; chmod sets it exactly. Without the sticky bit users
    // could rename or delete each other's entries, so the mover falls back to its own .Trash-
    // folder.
    ASSERT_EQ(::chmod((top + "/.Trash").constData(), 0777), 0); // no sticky bit
    ASSERT_TRUE(mover.moveToTrash(top + "/photos/a b.jpg", &why)) << why.toStdString();
    EXPECT_TRUE(exists(top + "/.Trash-" + Uid + "/files/a b.jpg"));
    EXPECT_FALSE(exists(top + "/.Trash/" + Uid));

    make(top + "/photos/c.jpg");
    ASSERT_EQ(::chmod((top + "/.Trash").constData(), 01777), 0);
    // The .Trash- folder from the first move still exists here, so this also shows that a sticky
    // .Trash is preferred to it.
    ASSERT_TRUE(mover.moveToTrash(top + "/photos/c.jpg", &why)) << why.toStdString();
    EXPECT_TRUE(exists(top + "/.Trash/" + Uid + "/files/c.jpg"));
}

TEST_F(TopDirectoryTrash, APlantedOrForeignTrashIsRefused)
{
    const QByteArray own = top + "/.Trash-" + Uid;
    ASSERT_EQ(::mkdir((top + "/elsewhere").constData(), 0700), 0);
    // The link's target is the user's own folder with mode 0700, so the link itself is the only
    // ground for refusing it.
    ASSERT_EQ(::symlink("elsewhere", own.constData()), 0);
    EXPECT_FALSE(mover.moveToTrash(top + "/photos/a b.jpg", &why));
    EXPECT_EQ(why, QStringLiteral("the trash folder ") + QFile::decodeName(own) + QStringLiteral(" is not a directory of its own"));
    EXPECT_TRUE(exists(top + "/photos/a b.jpg"));
    // Nothing was created through the link before the refusal.
    EXPECT_FALSE(exists(top + "/elsewhere/files"));

    ASSERT_EQ(::unlink(own.constData()), 0);
    ASSERT_EQ(::mkdir(own.constData(), 0700), 0);
    // Giving a folder away needs privileges, which the fixture's mount has already called for. The
    // mode is 0700, so the owner is the only thing wrong.
    ASSERT_EQ(::chown(own.constData(), ::getuid() + 1234, ::getgid()), 0);
    EXPECT_FALSE(mover.moveToTrash(top + "/photos/a b.jpg", &why));
    EXPECT_EQ(why, QStringLiteral("the trash folder ") + QFile::decodeName(own) + QStringLiteral(" belongs to another user"));
    EXPECT_TRUE(exists(top + "/photos/a b.jpg"));

    // The user's own, but open to others.
    ASSERT_EQ(::chown(own.constData(), ::getuid(), ::getgid()), 0);
    // The owner is right again, which leaves the mode as the only reason to refuse.
    ASSERT_EQ(::chmod(own.constData(), 0755), 0);
    EXPECT_FALSE(mover.moveToTrash(top + "/photos/a b.jpg", &why));
    EXPECT_EQ(why, QStringLiteral("the trash folder ") + QFile::decodeName(own) + QStringLiteral(" is open to other users"));
    EXPECT_TRUE(exists(top + "/photos/a b.jpg"));
    EXPECT_FALSE(exists(own + "/files"));
}

TEST_F(TopDirectoryTrash, NothingLeavesTheFilesFilesystem)
{
    // A trash folder that is another filesystem mounted there.
    const QByteArray own = top + "/.Trash-" + Uid;
    // A local object, so it is unmounted at the end of the test, before the volume that it sits
    // on.
    Mount other(own);
    ASSERT_TRUE(other.ok());
    // The root of a new tmpfs is open to everyone by default. Closing it to 0700 makes sure the
    // refusal comes from the device and not from the mode.
    ASSERT_EQ(::chmod(own.constData(), 0700), 0);
    EXPECT_FALSE(mover.moveToTrash(top + "/photos/a b.jpg", &why));
    EXPECT_EQ(why, QStringLiteral("the trash folder ") + QFile::decodeName(own) + QStringLiteral(" is on another filesystem"));
    EXPECT_TRUE(exists(top + "/photos/a b.jpg"));
}

namespace {

// The identity a listing of `folder` gives `name`.
FileSystem::Identity listed(const QByteArray &folder, const QByteArray &name)
{
    LinuxFileSystem files;
    FileSystem::Identity found;
    files.list(folder, [&](const FileSystem::Entry &e) {
        // The name is built with its length given, so the comparison doesn't depend on a closing
        // zero byte.
        if (QByteArray(e.name, qsizetype(e.length)) == name)
            found = e.identity;
    });
    return found;
}

} // namespace

// Takes one identity from a listing and holds it through several swaps of folder and file. Each
// swap must be refused without touching either file, and the identity must still work once
// everything is back in place.
TEST_F(HomeTrash, TheFileListedOrNone)
{
    const QByteArray elsewhere = QFile::encodeName(tmp.path()) + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.constData(), 0755), 0);
    make(elsewhere + "/victim.txt", "not mine");
    make(source + "/victim.txt", "chosen");
    const FileSystem::Identity chosen = listed(source, "victim.txt");
    ASSERT_TRUE(chosen.known());

    // The folder swapped for a link to another folder holding the same name.
    const QByteArray moved = source + ".moved";
    ASSERT_EQ(::rename(source.constData(), moved.constData()), 0);
    ASSERT_EQ(::symlink(elsewhere.constData(), source.constData()), 0);
    // The path now leads through the link to the other folder's victim.txt. Going by the path
    // alone would trash a file that was never chosen.
    EXPECT_FALSE(mover.moveToTrash(source + "/victim.txt", chosen, &why));
    EXPECT_EQ(why, QStringLiteral("the folder ") + QFile::decodeName(source) + QStringLiteral(" changed since it was listed"));
    EXPECT_EQ(bytesOf(elsewhere + "/victim.txt"), QByteArray("not mine"));
    EXPECT_EQ(bytesOf(moved + "/victim.txt"), QByteArray("chosen"));
    // ...or for another real folder.
    ASSERT_EQ(::unlink(source.constData()), 0);
    ASSERT_EQ(::rename(elsewhere.constData(), source.constData()), 0);
    EXPECT_FALSE(mover.moveToTrash(source + "/victim.txt", chosen, &why));
    EXPECT_EQ(bytesOf(source + "/victim.txt"), QByteArray("not mine"));
    // Puts both folders back under their first names, so that the steps below change only the
    // file.
    ASSERT_EQ(::rename(source.constData(), elsewhere.constData()), 0);
    ASSERT_EQ(::rename(moved.constData(), source.constData()), 0);

    // The file replaced by a folder of three files, or by another file.
    const QByteArray victim = source + "/victim.txt";
    // The listed file is renamed and not deleted, so its inode stays in use and the impostor below
    // can't be given it.
    ASSERT_EQ(::rename(victim.constData(), (source + "/kept.txt").constData()), 0);
    ASSERT_EQ(::mkdir(victim.constData(), 0755), 0);
    for (const char *name : {"/1", "/2", "/3"})
        make(victim + name);
    EXPECT_FALSE(mover.moveToTrash(victim, chosen, &why));
    EXPECT_TRUE(exists(victim + "/3"));
    EXPECT_FALSE(mover.moveToTrash(victim, &why)); // a folder never goes, listed or not
    EXPECT_TRUE(exists(victim + "/3"));
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QString::fromLocal8Bit(victim)});
    make(victim, "impostor");
    EXPECT_FALSE(mover.moveToTrash(victim, chosen, &why));
    EXPECT_EQ(bytesOf(victim), QByteArray("impostor"));
    EXPECT_FALSE(exists(trash + "/files/victim.txt"));

    // The file as listed moves.
    ASSERT_EQ(::rename((source + "/kept.txt").constData(), victim.constData()), 0);
    // Two renames of the file and two of its folder lie behind it by now, and the identity must
    // still match: it belongs to the file, not to its name.
    EXPECT_TRUE(mover.moveToTrash(victim, chosen, &why)) << why.toStdString();
    EXPECT_EQ(bytesOf(trash + "/files/victim.txt"), QByteArray("chosen"));
}

TEST_F(HomeTrash, AFileMadeLaterOnTheFreedInodeStays)
{
    // Deleted while the box was up, and another file made in its place: the
    // filesystem often gives it the freed inode, so device and inode alone
    // would take it for the file listed.
    const QByteArray victim = source + "/victim.txt";
    // A regular file, a pipe and a link, so that the check is tried on more than one type of file.
    // The lambdas refer to victim and must not outlive it.
    const std::function<void()> replacements[] = {
        [&] { make(victim, "impostor"); },
        [&] { ASSERT_EQ(::mkfifo(victim.constData(), 0644), 0); },
        [&] { ASSERT_EQ(::symlink("/etc/passwd", victim.constData()), 0); },
    };
    int reused = 0;
    for (const auto &replace : replacements) {
        // Reuse of an inode can't be forced, so each kind gets up to 20 tries and stops at the
        // first that hits. Thus reused ends between 0 and 3.
        for (int attempt = 0; attempt < 20; ++attempt) {
            make(victim, "chosen");
            const FileSystem::Identity chosen = listed(source, "victim.txt");
            // With a stamp of zero there would be nothing beyond device and inode to tell the two
            // files apart.
            ASSERT_NE(chosen.stamp, 0u);
            ASSERT_EQ(::unlink(victim.constData()), 0);
            replace();
            const bool sameInode = identity(victim).inode == chosen.inode;
            // With another inode the refusal would prove nothing about the stamp, so such a try
            // isn't checked.
            if (sameInode) {
                ++reused;
                EXPECT_FALSE(mover.moveToTrash(victim, chosen, &why));
                EXPECT_EQ(why, QFile::decodeName(victim) + QStringLiteral(" changed since it was listed"));
                EXPECT_TRUE(exists(victim));
            }
            // Clears the path for the next try; make would otherwise open the pipe or follow the
            // link left there.
            ASSERT_EQ(::unlink(victim.constData()), 0);
            if (sameInode)
                break;
        }
    }
    EXPECT_FALSE(exists(trash + "/files/victim.txt"));
    if (reused == 0)
        std::cerr << "no inode was reused here; the stamp is checked below alone\n";

    // The same inode with another birth: refused; the file as listed: moved.
    make(victim, "chosen");
    FileSystem::Identity chosen = listed(source, "victim.txt");
    FileSystem::Identity older = chosen;
    // Flips a single bit of the stamp and leaves device and inode alone, which tests the stamp
    // even where no inode was reused.
    older.stamp ^= 1u << 8;
    EXPECT_FALSE(mover.moveToTrash(victim, older, &why));
    EXPECT_TRUE(exists(victim));
    EXPECT_TRUE(mover.moveToTrash(victim, chosen, &why)) << why.toStdString();
    EXPECT_EQ(bytesOf(trash + "/files/victim.txt"), QByteArray("chosen"));
}

TEST_F(HomeTrash, ANameOfNoCharactersAtAllStillGoes)
{
    // 255 bytes is the longest name Linux filesystems commonly take, so the file can exist, but
    // its name in the trash has to be shorter to leave room for the record's ending.
    const QByteArray path = source + '/' + QByteArray(255, '\x80');
    make(path, "odd");
    ASSERT_TRUE(mover.moveToTrash(path, &why)) << why.toStdString();
    EXPECT_FALSE(exists(path));
}

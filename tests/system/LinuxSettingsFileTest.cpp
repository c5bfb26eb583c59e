/*
 * Tests how the settings file is found, read and saved on Linux, and what is left on disk when a
 * save fails or is killed partway. A save is handed a function that gets the file's present
 * contents and returns the new ones, so the tests can see what the save started from as well as
 * what it wrote. Most checks read the result back with plain QFile calls instead of the class
 * under test. The later tests start from a file that already holds a known text, so a refused save
 * shows as that text unchanged. The last one kills saves in a child process and follows what the
 * next save clears away.
 */
#include "system/linux/files/LinuxSettingsFile.h"
#include "system/linux/files/XdgFolders.h"

#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

namespace {

// Gives empty bytes both for an empty file and for one that cannot be opened, so a comparison with
// non-empty text also proves that the file exists.
QByteArray slurp(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates what is there and follows a link to its target. The bytes are flushed when the QFile
// goes out of scope, so they are in place on return. ASSERT_TRUE needs a void function and leaves
// only this helper: the calling test goes on after a failure.
void spit(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds the change that a save applies. The bytes are captured by value, but `seen` is a bare
// pointer and must outlive the save. `aside` asks for the old contents to be kept as the backup.
SettingsFile::Change replaceWith(const QByteArray &bytes, QByteArray *seen = nullptr, bool aside = false)
{
    return [=](const SettingsFile::Contents &current) {
        if (seen)
            *seen = current.bytes;
        return SettingsFile::Replacement{bytes, aside};
    };
}

} // namespace

TEST(LinuxSettingsFile, TheFolderFollowsTheXdgRules)
{
    // The two values are passed in as arguments, so the cases below need no change to the
    // environment of the test process.
    auto configFolder = [](const char *xdg, const char *home) { return XdgFolders::folder(xdg, home, "/.config"); };
    // With neither value set the answer depends on the machine's password database, so only its
    // shape is checked here. It then serves as the expected folder for the cases without a usable
    // HOME.
    const QByteArray passwordHome = configFolder(nullptr, nullptr);
    ASSERT_TRUE(passwordHome.startsWith('/'));
    ASSERT_TRUE(passwordHome.endsWith("/.config"));
    // Trailing slashes are dropped before the suffix is joined: HOME "/home/ada/" gives
    // "/home/ada/.config", and "/" gives "/.config", not "//.config". "~/cfg" counts as relative
    // because no shell has expanded the tilde.
    const struct { const char *xdg, *home; QByteArray folder; } cases[] = {
        {"/tmp/orvo-config", "/home/ada", "/tmp/orvo-config"},
        {"/tmp/orvo-config//", "/home/ada", "/tmp/orvo-config"},
        {"/tmp/caf\xe9", "/home/ada", "/tmp/caf\xe9"},   // not UTF-8: the same bytes
        {"", "/home/ada", "/home/ada/.config"},
        {"cfg", "/home/ada", "/home/ada/.config"},         // relative: ignored
        {"~/cfg", "/home/ada/", "/home/ada/.config"},
        {nullptr, nullptr, passwordHome},                 // no HOME: the password database
        {nullptr, "", passwordHome},
        {nullptr, "/", "/.config"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(configFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "unset");
    EXPECT_EQ(XdgFolders::folder(nullptr, "/home/ada", "/.local/share"), QByteArray("/home/ada/.local/share"));

    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/orvo-config-test");
    EXPECT_EQ(LinuxSettingsFile::defaultPath(), QByteArray("/tmp/orvo-config-test/Orvo95.ini"));
    // If the variable was unset before, it comes back as an empty one, which the folder rules
    // treat alike, as the case with "" shows.
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(LinuxSettingsFile, WritesCreateTheFolderAndReplaceTheFile)
{
    QTemporaryDir home;
    // The folder "config" does not exist yet, so the first save has to make it.
    const QString path = home.filePath(QStringLiteral("config/Orvo95.ini"));
    LinuxSettingsFile file(QFile::encodeName(path));
    EXPECT_EQ(file.read().state, SettingsFile::Contents::State::Missing);

    QString error;
    // Starts non-empty, so that finding it empty afterwards proves the change was called and was
    // given no bytes.
    QByteArray seen = "unset";
    ASSERT_TRUE(file.write(replaceWith("[Bet]\nTotal=500\n", &seen), &error)) << error.toStdString();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=500\n"));

    // The write starts from the file as it is now, not as it was loaded.
    spit(path, "[Other]\nKey=1\n");
    ASSERT_TRUE(file.write(replaceWith("new", &seen), &error));
    EXPECT_EQ(seen, QByteArray("[Other]\nKey=1\n"));
    EXPECT_EQ(file.read().bytes, QByteArray("new"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));

    // A file kept aside goes to the backup first.
    ASSERT_TRUE(file.write(replaceWith("fresh", nullptr, true), &error));
    // The backup holds what the file held just before this save, "new", and not the earlier
    // "[Other]" text.
    EXPECT_EQ(slurp(path + QStringLiteral(".bak")), QByteArray("new"));
    EXPECT_EQ(slurp(path), QByteArray("fresh"));
}

// A settings file that already holds a bankroll, in a folder of its own.
class ExistingSettingsFile : public ::testing::Test
{
protected:
    // Runs after the members below are built, so `file` is constructed while nothing lies at its
    // path yet. The text is exactly 16 bytes long.
    void SetUp() override { spit(path, "[Bet]\nTotal=900\n"); }

    // The order of these members matters: `path` is built from `home` and `file` from `path`.
    // Destruction runs the other way, so the folder is removed last.
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Orvo95.ini"));
    LinuxSettingsFile file{QFile::encodeName(path)};
    QString error;
};

TEST_F(ExistingSettingsFile, AReadOnlyFolderIsReportedAndTheFileStays)
{
    {
        // The guard lives only in this block, so it has ended before the checks below and before
        // the temporary folder is removed. The skip returns through its destructor too.
        ReadOnlyFolder readOnly(home.path());
        if (!readOnly.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(file.write(replaceWith("[Bet]\nTotal=500\n"), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
}

// Past the limit the kernel sends SIGXFSZ, which by default ends the process. With the signal
// ignored, the write fails with an error the save can report.
TEST_F(ExistingSettingsFile, AFullDiskLeavesTheOldFile)
{
    // A file size limit makes every write past 16 bytes fail as a full disk would.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so that an ordinary user may raise it again afterwards.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, because the limit holds for the whole process,
    // including a test log that goes to a file.
    const bool written = file.write(replaceWith(QByteArray(4096, 'x')), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Orvo95.ini")});
}

TEST_F(ExistingSettingsFile, ALockHeldElsewhereIsNotWaitedOnForLong)
{
    // Another copy of the program holds the lock: a separate open file with flock.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    // A flock belongs to the open file description, not to the process, so this second open
    // conflicts with the save's own just as another program's would.
    const int other = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_FALSE(file.write(replaceWith("new"), &error));
    EXPECT_EQ(error, QStringLiteral("another program holds ") + path + QStringLiteral(".lock"));
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
    ::close(other); // the holder ends: its lock goes with it, the file stays behind

    // A lock file that nobody holds does not block a save. It is taken over, and gone once the
    // save is done.
    EXPECT_TRUE(file.write(replaceWith("new"), &error)) << error.toStdString();
    EXPECT_EQ(slurp(path), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}

TEST_F(ExistingSettingsFile, WhatIsNotARegularFileIsNeitherReadNorReplaced)
{
    QFile::remove(path);
    const QByteArray fifo = QFile::encodeName(home.filePath(QStringLiteral("fifo")));
    // A FIFO without a writer would block a plain open for reading, and the zero device would
    // never reach an end. Both must be recognised before any reading starts.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("folder")));
    // As root, devices of the test's own: a fault that replaced the target
    // would otherwise replace the machine's /dev/null.
    QString null = QStringLiteral("/dev/null"), zero = QStringLiteral("/dev/zero");
    if (::geteuid() == 0) {
        null = home.filePath(QStringLiteral("null"));
        zero = home.filePath(QStringLiteral("zero"));
        ASSERT_EQ(::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(QFile::encodeName(zero).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    for (const QString &target : {null, zero, home.filePath(QStringLiteral("fifo")), home.filePath(QStringLiteral("folder"))}) {
        // Removes the link of the previous round, not what it points to.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        // Neither blocks nor reads without end.
        const SettingsFile::Contents contents = file.read();
        EXPECT_EQ(contents.state, SettingsFile::Contents::State::Unreadable) << qPrintable(target);
        EXPECT_FALSE(contents.problem.isEmpty());
        EXPECT_FALSE(file.write(replaceWith("[Bet]\nTotal=500\n"), &error)) << qPrintable(target);
        // The message names the target the link leads to, not the settings path itself.
        EXPECT_EQ(error, target + QStringLiteral(" is kept as it is: it is not a regular file"));
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target) << qPrintable(target);
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(null).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(::stat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ExistingSettingsFile, ALargeFileIsNeitherLoadedNorReplaced)
{
    // Growing the file by truncate fills it with zeros without writing them, and puts it one byte
    // over the limit.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), LinuxSettingsFile::MaxSize + 1), 0);
    EXPECT_EQ(file.read().state, SettingsFile::Contents::State::Unreadable);
    EXPECT_FALSE(file.write(replaceWith("new"), &error));
    EXPECT_EQ(error, path + QStringLiteral(" is kept as it is: it is larger than %1 bytes").arg(LinuxSettingsFile::MaxSize));
    EXPECT_EQ(QFileInfo(path).size(), LinuxSettingsFile::MaxSize + 1);
}

TEST_F(ExistingSettingsFile, ALinkToTheUsersOwnFileIsWrittenThrough)
{
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("dotfiles")));
    const QString kept = home.filePath(QStringLiteral("dotfiles/Orvo95.ini"));
    ASSERT_TRUE(QFile::rename(path, kept));
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/Orvo95.ini"), path)); // relative, as people make them
    // A mode other than the owner-only one, so that the check at the end shows the replacement
    // taking over the old file's permissions.
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    EXPECT_EQ(file.read().bytes, QByteArray("[Bet]\nTotal=900\n"));
    ASSERT_TRUE(file.write(replaceWith("[Bet]\nTotal=500\n"), &error)) << error.toStdString();
    EXPECT_EQ(slurp(kept), QByteArray("[Bet]\nTotal=500\n"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    // Qt reports the current user's rights beside the owner's. The test owns the file, so both
    // pairs are set.
    EXPECT_EQ(QFile::permissions(kept), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                            | QFile::ReadGroup);
}

TEST_F(ExistingSettingsFile, SideFilesAreNeverFollowedThroughALink)
{
    const QString victim = home.filePath(QStringLiteral("victim"));
    spit(victim, "precious");
    // The backup's name is already taken by a link. The save must replace the link itself, since
    // writing through it would overwrite the victim.
    ASSERT_TRUE(QFile::link(victim, path + QStringLiteral(".bak")));
    ASSERT_TRUE(file.write(replaceWith("fresh", nullptr, true), &error)) << error.toStdString();
    EXPECT_EQ(slurp(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(path + QStringLiteral(".bak")).isSymLink());
    EXPECT_EQ(slurp(path + QStringLiteral(".bak")), QByteArray("[Bet]\nTotal=900\n"));

    // A lock file that is a link or a FIFO stops the save at once, touching nothing.
    for (bool asLink : {true, false}) {
        const QString lock = path + QStringLiteral(".lock");
        QFile::remove(lock);
        if (asLink)
            ASSERT_TRUE(QFile::link(victim, lock));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
        EXPECT_FALSE(file.write(replaceWith("new"), &error));
        EXPECT_EQ(slurp(victim), QByteArray("precious"));
        EXPECT_EQ(slurp(path), QByteArray("fresh"));
    }
}

TEST_F(ExistingSettingsFile, AFailedFlushKeepsTheOldFile)
{
    // The second argument takes the place of the flush: it gets a descriptor and reports failure
    // as fsync does, with -1 and errno. That errno has to survive until the message is made.
    LinuxSettingsFile failing(QFile::encodeName(path), [](int) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(failing.write(replaceWith("new"), &error));
    EXPECT_EQ(error, QStringLiteral("cannot flush ") + path + QStringLiteral(": Input/output error"));
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Orvo95.ini")});
}

// A save killed while it flushes leaves its temporary file; the next save
// removes that file and no other, whatever the user named theirs.
TEST_F(ExistingSettingsFile, TheNextSaveRemovesOnlyTheTemporaryFileAKillLeft)
{
    // Through a link into a dotfiles folder, as the user's own files lie there too.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("dotfiles")));
    const QString dotfiles = home.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QFile::rename(path, dotfiles + QStringLiteral("/Orvo95.ini")));
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/Orvo95.ini"), path));
    // Names chosen to resemble temporary files, with random-looking endings and, in the last, the
    // program's own hidden prefix. A clean-up that went by name pattern would delete some of them.
    const QStringList users{"Orvo95.ini.backup", "Orvo95.ini.2024Q1", "Orvo95.ini.old123", "Orvo95.ini.orig01",
                            "Orvo95.ini.Ab3dE9", "Orvo95.ini.bak.Zz0000", ".Orvo95.ini.orvo97-abcdefghijkl"};
    for (const QString &name : users)
        spit(dotfiles + u'/' + name, "the user's");

    // Saves in a forked child that kills itself at the given flush, so no destructor or clean-up
    // runs. True means that SIGKILL ended it. A child that makes fewer flushes leaves through
    // _exit, without returning into the test runner, and gives false.
    const auto killedWhileFlushing = [&](int flush) {
        const pid_t child = ::fork();
        if (child == 0) {
            int flushes = 0;
            LinuxSettingsFile killed(QFile::encodeName(path), [&](int) {
                if (++flushes == flush)
                    ::raise(SIGKILL);
                return 0;
            });
            QString ignored;
            // Keeping the old file aside makes the save flush twice, the backup first, which gives
            // both kill points.
            killed.write(replaceWith("half", nullptr, true), &ignored);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };
    const auto listed = [&] {
        // Hidden files must be included, as the temporary file's name starts with a dot. The lock
        // is not in this listing: it lies beside the link, while the backup lies beside the real
        // file.
        QStringList names = QDir(dotfiles).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    };
    QStringList kept = users + QStringList{"Orvo95.ini", "Orvo95.ini.bak"};
    kept.sort();

    for (int flush : {1, 2}) { // the backup's temporary file, then the file's own
        ASSERT_TRUE(killedWhileFlushing(flush));
        // `kept` has 9 names: the user's 7, the file and its backup. After the first kill the
        // backup does not exist yet and its temporary file makes up the 9. In the second round the
        // backup is there from the save before, so the temporary file is the tenth.
        EXPECT_EQ(listed().size(), kept.size() + (flush == 1 ? 0 : 1)) << qPrintable(listed().join(u' '));
        ASSERT_TRUE(file.write(replaceWith("new", nullptr, true), &error)) << error.toStdString();
        EXPECT_EQ(listed(), kept);
        for (const QString &name : users)
            EXPECT_EQ(slurp(dotfiles + u'/' + name), QByteArray("the user's")) << qPrintable(name);
    }
    EXPECT_EQ(slurp(path), QByteArray("new"));

    // The file a kill leaves is hidden, and the program's by name.
    const auto leftByAKill = [&] {
        // Expects no earlier leftover in the folder, which is why each part below removes its file
        // before the next call. These are EXPECTs because ASSERT cannot be used in a lambda that
        // returns a value.
        EXPECT_TRUE(killedWhileFlushing(2));
        QStringList left = listed();
        for (const QString &name : kept)
            left.removeOne(name);
        EXPECT_EQ(left.size(), 1) << qPrintable(left.join(u' '));
        EXPECT_TRUE(left.value(0).startsWith(u".Orvo95.ini.orvo97-")) << qPrintable(left.value(0));
        return dotfiles + u'/' + left.value(0);
    };

    // A note that is not the program's own names nothing to remove.
    const QString unnoted = leftByAKill();
    const QString lock = path + QStringLiteral(".lock");
    QByteArray note = slurp(lock);
    ASSERT_FALSE(note.isEmpty()) << "the kill left no note";
    // Two NUL bytes divide the note: the last one ends the file's name, and what follows is the
    // file's identity.
    ASSERT_EQ(note.count('\0'), 2);
    // Spoils the first byte alone. The name and identity still match the left file, yet the save
    // must succeed and leave that file where it is.
    note[0] = 'X';
    spit(lock, note);
    ASSERT_TRUE(file.write(replaceWith("kept"), &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(unnoted));
    ASSERT_TRUE(QFile::remove(unnoted));

    // A note made before its file was (a kill right after the open): the
    // file is the program's while still empty, as the kill left it.
    for (const bool written : {true, false}) {
        // Left as it is, the file counts as written to and has to stay, since without an identity
        // nothing shows whose bytes they are. Emptied by `spit`, it has to go.
        const QString early = leftByAKill();
        QByteArray note = slurp(lock);
        spit(lock, note.left(note.lastIndexOf('\0') + 1)); // the name, not yet the identity
        if (!written)
            spit(early, {});
        ASSERT_TRUE(file.write(replaceWith("kept"), &error)) << error.toStdString();
        EXPECT_EQ(QFileInfo::exists(early), written) << (written ? "written to" : "empty");
        QFile::remove(early);
    }

    // Nor is one that another user owns now (root's saves only can tell).
    if (::geteuid() == 0) {
        const QString handed = leftByAKill();
        // Name, contents and identity are untouched, so the new owner is what must keep the save
        // from removing the file.
        ASSERT_EQ(::chown(QFile::encodeName(handed).constData(), 65534, 65534), 0);
        ASSERT_TRUE(file.write(replaceWith("kept"), &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(handed));
        ASSERT_TRUE(QFile::remove(handed));
    }

    // A file the user put in the left file's place since is the user's.
    const QString replaced = leftByAKill();
    ASSERT_TRUE(QFile::remove(replaced));
    // The file system may give the new file the inode just freed, and then the birth time is what
    // tells the two apart. The folder is asked first whether birth times are recorded here:
    // `stx_mask` says which fields were really filled in.
    struct statx birth {};
    if (::statx(AT_FDCWD, QFile::encodeName(dotfiles).constData(), 0, STATX_BTIME, &birth) != 0
        || !(birth.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "no birth times here: a file made on the same inode passes for the one left";
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // past the clock's coarse tick
    spit(replaced, "the user's");
    ASSERT_TRUE(file.write(replaceWith("newer"), &error)) << error.toStdString();
    EXPECT_EQ(slurp(replaced), QByteArray("the user's"));
}

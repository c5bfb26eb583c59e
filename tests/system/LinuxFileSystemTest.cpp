#include "system/Threads.h"
#include "system/linux/files/LinuxFileSystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Seen
{
    // Looking up a name that was not listed gives these defaults; -1 is no real size, so a missing
    // entry cannot pass for an empty file.
    std::int64_t size = -1;
    FileSystem::Type type = FileSystem::Type::Other;
};

// Gives the listing's result, 0 or an errno value, through `error`. Names are copied as raw bytes
// by their length. The map sorts them and keeps one of each, so it tells nothing about order or
// repeats; tests that care for those collect into a list.
QMap<QByteArray, Seen> listed(FileSystem &fs, const QByteArray &dir, int *error, const std::atomic<bool> *cancel = nullptr)
{
    QMap<QByteArray, Seen> seen;
    *error = fs.list(
        dir, [&seen](const FileSystem::Entry &e) { seen.insert(QByteArray(e.name, qsizetype(e.length)), {e.size, e.type}); },
        cancel);
    return seen;
}

void make(const QByteArray &path, int size)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.constData();
    // Sets the length without writing any data, which keeps thousands of files cheap.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// Files "f0", "f1"... in `dir`, file i of i % `modulo` bytes.
void makeMany(const QByteArray &dir, int count, int modulo)
{
    // A file's size can be worked out again from its name: with modulo 97, f100 has 100 % 97 = 3
    // bytes.
    for (int i = 0; i < count; ++i)
        make(dir + "/f" + QByteArray::number(i), i % modulo);
}

} // namespace

TEST(LinuxFileSystem, EveryKindOfEntryByItsOwnBytes)
{
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    make(dir + "/plain", 123);
    make(dir + "/.hidden", 7);
    // The name has to come back byte for byte; a round trip through UTF-8 text would damage it.
    make(dir + "/caf\xe9", 9); // not UTF-8
    ASSERT_EQ(::mkdir((dir + "/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink("/nonexistent/target", (dir + "/dangling").constData()), 0);
    ASSERT_EQ(::symlink("sub", (dir + "/tosub").constData()), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").constData(), 0600), 0);

    LinuxFileSystem fs;
    int error = -1;
    const auto seen = listed(fs, dir, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(seen.size(), 7);
    EXPECT_EQ(seen["plain"].size, 123);
    EXPECT_EQ(seen["plain"].type, FileSystem::Type::File);
    EXPECT_EQ(seen[".hidden"].size, 7);
    EXPECT_EQ(seen["caf\xe9"].size, 9);
    EXPECT_EQ(seen["sub"].type, FileSystem::Type::Directory);
    EXPECT_EQ(seen["dangling"].type, FileSystem::Type::Link); // never followed: its own size
    // A link's own size is the length of its target's text: "/nonexistent/target" has 19 bytes.
    EXPECT_EQ(seen["dangling"].size, 19);
    EXPECT_EQ(seen["tosub"].type, FileSystem::Type::Link);
    EXPECT_EQ(seen["fifo"].type, FileSystem::Type::Other);

    // The folders alone: the same as the directories of the full listing.
    ASSERT_EQ(::mkdir((dir + "/.hid\xe9").constData(), 0700), 0);
    // Only real directories count: "tosub" leads to one but is a link, so it must be absent. The
    // names are sorted first because the file system gives them in an order of its own.
    QList<QByteArray> folders;
    EXPECT_EQ(fs.listFolders(dir, [&](const char *name, std::size_t length) {
        folders << QByteArray(name, qsizetype(length));
    }), 0);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (QList<QByteArray>{".hid\xe9", "sub"}));
    EXPECT_EQ(fs.listFolders(dir + "/plain", [](const char *, std::size_t) {}), ENOTDIR);

    // A listing that shares its folders hands the same names over once,
    // as soon as the names are read: before any entry is looked at.
    int entries = 0, entriesBefore = -1, handed = 0;
    // entriesBefore starts at -1, so finding 0 there proves both that the folders were handed over
    // and that no entry had come before them.
    QList<QByteArray> shared;
    EXPECT_EQ(fs.listSharingFolders(
                  dir, [&](const FileSystem::Entry &) { ++entries; },
                  [&](const QList<QByteArray> *names) {
                      // The names come by pointer, so null is checked for before the list is
                      // copied; the call is counted either way.
                      if (names)
                          shared = *names;
                      entriesBefore = entries;
                      ++handed;
                  }),
              0);
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, folders);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(entriesBefore, 0);
    // The seven entries from above and the folder added since.
    EXPECT_EQ(entries, 8);
    handed = 0;
    EXPECT_EQ(fs.listSharingFolders(
                  dir + "/plain", [](const FileSystem::Entry &) {}, [&](const QList<QByteArray> *) { ++handed; }),
              ENOTDIR);
    // A listing that fails must not hand over folders, not even an empty list, which would read as
    // "no sub-folders".
    EXPECT_EQ(handed, 0);
    ::unlink((dir + "/caf\xe9").constData());
}

TEST(LinuxFileSystem, FailuresAndCancelling)
{
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    make(dir + "/file", 1);
    LinuxFileSystem fs;
    int error = 0;
    EXPECT_TRUE(listed(fs, dir + "/missing", &error).isEmpty());
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(listed(fs, dir + "/file", &error).isEmpty());
    EXPECT_EQ(error, ENOTDIR);
    // Set before the listing starts, so not even the one file may be handed over, and the result
    // tells a cancel apart from an empty folder.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(listed(fs, dir, &error, &cancelled).isEmpty());
    EXPECT_EQ(error, ECANCELED);
}

TEST(LinuxFileSystem, ALargeDirectoryIsListedWholeAndInOrder)
{
    // Enough entries for the cores to share the work.
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    makeMany(dir, 6000, 97);
    LinuxFileSystem fs;
    QList<QByteArray> first, second;
    std::int64_t total = 0;
    EXPECT_EQ(fs.list(dir, [&](const FileSystem::Entry &e) {
        first << QByteArray(e.name, qsizetype(e.length));
        total += e.size;
        // Dropping the leading "f" leaves the file's number, and from it the size it was made
        // with. This ties every size to its own name, whichever thread looked it up.
        EXPECT_EQ(e.size, QByteArray(e.name + 1, qsizetype(e.length) - 1).toInt() % 97);
    }), 0);
    EXPECT_EQ(first.size(), 6000);
    EXPECT_EQ(fs.list(dir, [&](const FileSystem::Entry &e) { second << QByteArray(e.name, qsizetype(e.length)); }), 0);
    EXPECT_EQ(first, second); // the file system's own order, both times
    std::int64_t expected = 0;
    for (int i = 0; i < 6000; ++i)
        expected += i % 97;
    EXPECT_EQ(total, expected);
}

// A large folder's entries come in order while the rest are still being
// looked at: a cancel then keeps those handed over, and those looked at
// whole by then (all of them, when the helpers were quick), sizes and all.
TEST(LinuxFileSystem, ALargeDirectoryHandsOverItsEntriesAsTheyAreLookedAt)
{
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    makeMany(dir, 30000, 13);
    LinuxFileSystem fs;
    QList<QByteArray> whole;
    ASSERT_EQ(fs.list(dir, [&](const FileSystem::Entry &e) { whole << QByteArray(e.name, qsizetype(e.length)); }), 0);

    std::atomic<bool> cancel{false};
    QList<QByteArray> part;
    const int error = fs.list(
        dir,
        [&](const FileSystem::Entry &e) {
            const QByteArray name(e.name, qsizetype(e.length));
            EXPECT_EQ(e.size, name.mid(1).toInt() % 13) << name.constData();
            part << name;
            if (part.size() == 5000)
                cancel = true;
        },
        &cancel);
    EXPECT_EQ(error, ECANCELED);
    EXPECT_GE(part.size(), 5000);
    EXPECT_LE(part.size(), whole.size());
    EXPECT_EQ(part, whole.mid(0, part.size())); // the file system's order
}

// While the tree waits for a folder's sub-folder names, its entries are
// looked at but not handed over. A cancel then still keeps the entries
// looked at so far, in order, sizes and all.
TEST(LinuxFileSystem, ACancelWhileTheFoldersAreSharedKeepsWhatWasLookedAt)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "no core to look at entries while the names are read";
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    makeMany(dir, 9000, 13);
    LinuxFileSystem fs;
    QList<QByteArray> whole;
    ASSERT_EQ(fs.list(dir, [&](const FileSystem::Entry &e) { whole << QByteArray(e.name, qsizetype(e.length)); }), 0);

    std::atomic<bool> cancel{false};
    QList<QByteArray> part;
    bool named = false;
    const int error = fs.listSharingFolders(
        dir,
        [&](const FileSystem::Entry &e) {
            const QByteArray name(e.name, qsizetype(e.length));
            EXPECT_EQ(e.size, name.mid(1).toInt() % 13) << name.constData();
            part << name;
        },
        [&](const QList<QByteArray> *) {
            EXPECT_TRUE(part.isEmpty());
            named = true;
            // The helpers look at the entries meanwhile; then Escape.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        },
        &cancel);
    EXPECT_TRUE(named);
    EXPECT_EQ(error, ECANCELED);
    EXPECT_GT(part.size(), 0);
    EXPECT_EQ(part, whole.mid(0, part.size())); // the file system's order
}

namespace {

// A walk's finds as "folder+name size" texts, in order.
QStringList walked(FileSystem &fs, const QByteArray &root, const QByteArray &maskFolder = {},
                   std::function<bool(const QByteArray &)> match = {}, int *unreadable = nullptr)
{
    // `match` may be empty, which accepts every name. `unreadable`, if given, receives the walk's
    // count of folders it could not read.
    QStringList found;
    FileSystem::Walk walk;
    walk.root = root;
    walk.maskFolder = maskFolder;
    walk.match = [&match](const char *name, std::size_t length) {
        return !match || match(QByteArray(name, qsizetype(length)));
    };
    walk.found = [&found](const QByteArray &folder, const FileSystem::Entry &e) {
        // Latin-1 maps each byte to one character, so names that are not UTF-8 stay distinct and
        // can be searched for.
        found << QString::fromLatin1(folder + QByteArray(e.name, qsizetype(e.length))) + u' '
                + QString::number(e.size);
    };
    fs.walk(walk);
    if (unreadable)
        *unreadable = walk.unreadable;
    return found;
}

} // namespace

TEST(LinuxFileSystemWalk, OrderHiddenFoldersLinksAndUnreadableFolders)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path()) + "/tree";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    for (const char *folder : {"/a", "/a/deep", "/b", "/.hidden", "/locked"})
        ASSERT_EQ(::mkdir((root + folder).constData(), 0755), 0);
    make(root + "/top.txt", 1);
    make(root + "/a/one.txt", 2);
    make(root + "/a/deep/two.txt", 3);
    make(root + "/b/caf\xe9.txt", 4);
    make(root + "/.hidden/never.txt", 5);
    make(root + "/.dotfile", 6);
    make(root + "/locked/secret.txt", 7);
    ASSERT_EQ(::symlink(".", (root + "/a/loop").constData()), 0);     // a link loop: never followed
    ASSERT_EQ(::symlink("../b", (root + "/a/tob").constData()), 0);    // a link to a folder: never entered
    // QTemporaryDir makes its folder for the owner alone; without this the other user id below
    // could not even reach the tree.
    ASSERT_EQ(::chmod(tmp.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod((root + "/locked").constData(), 0), 0);

    // Folders are read as another user would, so that permissions count even for root.
    LinuxFileSystem fs;
    int unreadable = 0;
    // The kernel keeps this id per thread, and a new thread inherits it from its creator. Root
    // would otherwise read the locked folder despite its mode. The files' mode of 0600 does no
    // harm, as names and sizes need rights on the folders only. The id is put back straight after
    // the walk, so that the clean-up runs with the old rights.
    const int previous = ::setfsuid(65534);
    const QStringList found = walked(fs, root + '/', {}, {}, &unreadable);
    ::setfsuid(previous);
    ::chmod((root + "/locked").constData(), 0755);

    // The order within a folder is the file system's; check what comes before what.
    const QByteArray r = root + '/';
    // Gives the position of a find, or -1 if there is none. The path is escaped since its dots
    // would match any character, and the " .*" at the end takes in the size.
    auto at = [&](const char *path) { return found.indexOf(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(r + path)) + QStringLiteral(" .*"))); };
    EXPECT_GE(at("top.txt"), 0);
    EXPECT_GE(at("a/one.txt"), 0);
    EXPECT_GE(at("a/deep/two.txt"), 0);
    EXPECT_GE(at("b/caf\xe9.txt"), 0);
    EXPECT_GE(at(".dotfile"), 0);                 // hidden files are found
    EXPECT_LT(at(".hidden/never.txt"), 0);        // hidden folders are not entered
    EXPECT_LT(at("locked/secret.txt"), 0);
    // Only the locked folder counts; the hidden one was passed over by choice, not for want of
    // rights.
    EXPECT_EQ(unreadable, 1);
    EXPECT_GE(at("a/loop"), 0);                   // links are entries of their own
    // The files top.txt, .dotfile, one.txt, two.txt and caf\xe9.txt and the links loop and tob.
    // Folders are no finds themselves.
    EXPECT_EQ(found.size(), 7);
    // A folder's files before its sub-folders, sub-folders depth first.
    EXPECT_LT(at("top.txt"), at("a/one.txt"));
    EXPECT_LT(at(".dotfile"), at("a/one.txt"));
    EXPECT_LT(at("a/one.txt"), at("a/deep/two.txt"));
    EXPECT_LT(at("a/loop"), at("a/deep/two.txt"));
    ::unlink((root + "/b/caf\xe9.txt").constData());
}

// A folder whose names may be read but whose files cannot be looked at (read
// permission without search permission, chmod 444) is unreadable: its
// listing hands over no file with a size it does not have, and the walk
// counts it unreadable and finds nothing in it. Both say the same.
TEST(LinuxFileSystemWalk, AFolderThatCannotBeSearchedIsUnreadableToBoth)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path()) + "/tree";
    const QByteArray locked = root + "/readonly";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(locked.constData(), 0755), 0);
    make(locked + "/small", 1000);
    make(locked + "/large", 2000);
    make(root + "/open.txt", 3);
    ASSERT_EQ(::chmod(tmp.path().toLocal8Bit().constData(), 0755), 0);
    ASSERT_EQ(::chmod(locked.constData(), 0444), 0);

    LinuxFileSystem fs;
    int error = 0, unreadable = 0;
    const int previous = ::setfsuid(65534); // as another user: permissions count even for root
    const QMap<QByteArray, Seen> seen = listed(fs, locked, &error);
    const QStringList found = walked(fs, root + '/', {}, {}, &unreadable);
    ::setfsuid(previous);
    ::chmod(locked.constData(), 0755);

    EXPECT_EQ(error, EACCES);
    EXPECT_TRUE(seen.isEmpty()) << seen.size() << " entries listed";
    EXPECT_EQ(found, QStringList{QString::fromLatin1(root + "/open.txt 3")});
    EXPECT_EQ(unreadable, 1);
}

TEST(LinuxFileSystemWalk, MasksAndAFolderInTheMask)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    ASSERT_EQ(::mkdir((root + "/logs").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/x").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/x/logs").constData(), 0755), 0);
    make(root + "/logs/a.log", 1);
    make(root + "/x/logs/b.log", 2);
    // Fits the name mask but lies in no logs/ folder, so it must not be found.
    make(root + "/x/c.log", 3);
    LinuxFileSystem fs;
    const auto logs = [](const QByteArray &name) { return name.endsWith(".log"); };
    QStringList found = walked(fs, root + '/', "logs/", logs);
    found.sort();
    // Found in each folder's logs/, recorded as lying in the folder itself.
    EXPECT_EQ(found, (QStringList{QString::fromLatin1(root + "/a.log 1"), QString::fromLatin1(root + "/x/b.log 2")}));
}

TEST(LinuxFileSystemWalk, ALinkInTheMasksFolderIsNeverFollowed)
{
    // root/link leads out of the tree, root/mid back into it; whatever the
    // mask says, files are found only where real folders lead.
    QTemporaryDir tmp;
    const QByteArray top = QFile::encodeName(tmp.path());
    const QByteArray root = top + "/root";
    for (const char *folder : {"/root", "/root/real", "/root/real/deep", "/outside", "/outside/deep"})
        ASSERT_EQ(::mkdir((top + folder).constData(), 0755), 0);
    make(top + "/outside/secret.txt", 1);
    make(top + "/outside/other.log", 2);
    make(top + "/outside/deep/far.txt", 3);
    make(root + "/real/deep/near.txt", 4);
    ASSERT_EQ(::symlink("../outside", (root + "/link").constData()), 0);
    ASSERT_EQ(::symlink("../../outside", (root + "/real/link").constData()), 0);
    ASSERT_EQ(::symlink("real", (root + "/mid").constData()), 0);
    LinuxFileSystem fs;
    // The same links in several spellings, alone, behind a real folder or before one. The "mid"
    // masks matter too: that link stays within the tree and near.txt does lie behind it, yet it is
    // refused like the others.
    for (const char *mask : {"link/", "real/link/", "link/deep/", "real/../link/", "./link/", "link//", "mid/deep/",
                             "mid/", "real/link/deep/"}) {
        EXPECT_EQ(walked(fs, root + '/', mask), QStringList{}) << mask;
    }
    // Real folders are still found, at any depth and however they are written.
    const QStringList near{QString::fromLatin1(root + "/near.txt 4")};
    // The file is reported in the folder the mask started from, so real/deep/ does not appear in
    // its path.
    EXPECT_EQ(walked(fs, root + '/', "real/deep/"), near);
    // "." and doubled slashes drop out of the mask and give the very same text.
    EXPECT_EQ(walked(fs, root + '/', "./real//deep/"), near);
}

TEST(LinuxFileSystemWalk, FoldersUnreadForWantOfDescriptorsSaySo)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    // The tree is built before the limit is lowered, as making files takes descriptors too.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(::mkdir((root + "/d" + QByteArray::number(i)).constData(), 0755), 0);
        make(root + "/d" + QByteArray::number(i) + "/f", 1);
    }
    LinuxFileSystem fs;
    FileSystem::Walk walk;
    walk.root = root + '/';
    walk.match = [](const char *, std::size_t) { return true; };
    walk.found = [](const QByteArray &, const FileSystem::Entry &) {};
    // No descriptor to spare at all.
    int lowestFree = 0; // a new descriptor takes it, and the limit bounds its number
    // F_GETFD fails on a number that is not open, so the loop stops at the first gap. If 0 to 4
    // are open it ends at 5, and a limit of 5 permits only the numbers 0 to 4: every further open
    // fails.
    while (::fcntl(lowestFree, F_GETFD) != -1)
        ++lowestFree;
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    fs.walk(walk);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_GT(walk.unreadable.load(), 0);
    EXPECT_TRUE(walk.outOfDescriptors.load());

    // The counters live in the Walk, so a fresh one starts clean. With the limit restored the same
    // tree must be read in full, which shows that the shortage alone caused the first result.
    FileSystem::Walk again;
    again.root = walk.root;
    again.match = walk.match;
    again.found = walk.found;
    fs.walk(again);
    EXPECT_EQ(again.unreadable.load(), 0);
    EXPECT_FALSE(again.outOfDescriptors.load());
}

TEST(LinuxFileSystemWalk, AnotherFilesystemIsNotEntered)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    const QByteArray mounted = root + "/mounted";
    ASSERT_EQ(::mkdir(mounted.constData(), 0755), 0);
    // Mounting takes privileges, hence the skip. The mount is detached right after the walk,
    // before the result is checked, so that the temporary directory can be removed.
    if (::mount("tmpfs", mounted.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    make(mounted + "/elsewhere.txt", 1);
    make(root + "/here.txt", 2);
    LinuxFileSystem fs;
    const QStringList found = walked(fs, root + '/');
    ::umount2(mounted.constData(), MNT_DETACH);
    EXPECT_EQ(found, QStringList{QString::fromLatin1(root + "/here.txt 2")});
}

namespace {

// Folders f0, f1 ... under `root`, each with files n0, n1 ... of one byte.
bool makeFolders(const QByteArray &root, int folders, int files)
{
    // Returns false at the first folder that cannot be made, for the caller to assert on. A file
    // that fails is reported by make() itself and does not change the result.
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = root + "/f" + QByteArray::number(f);
        if (::mkdir(folder.constData(), 0755) != 0)
            return false;
        for (int i = 0; i < files; ++i)
            make(folder + "/n" + QByteArray::number(i), 1);
    }
    return true;
}

} // namespace

TEST(LinuxFileSystemWalk, ACancelStopsTheWalkAndItsHelpers)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    ASSERT_TRUE(makeFolders(root, 40, 100));
    LinuxFileSystem fs;
    // The whole tree has 40 x 100 finds, so the bound of 1000 below can only be met by a walk that
    // stopped early.
    ASSERT_EQ(walked(fs, root + '/').size(), 4000);

    // Cancelled after the fifth find: the walk ends long before the tree does.
    std::atomic<bool> cancel{false};
    int found = 0;
    FileSystem::Walk walk;
    walk.root = root + '/';
    walk.match = [](const char *, std::size_t) { return true; };
    walk.found = [&](const QByteArray &, const FileSystem::Entry &) {
        // Both counter and callback are plain, which relies on finds being handed over by one
        // thread at a time. Finds already on their way may follow the fifth.
        if (++found == 5)
            cancel = true;
    };
    walk.cancel = &cancel;
    fs.walk(walk);
    EXPECT_GE(found, 5);
    EXPECT_LT(found, 1000);

    // Cancelled before it starts: next to nothing.
    found = 0;
    FileSystem::Walk early;
    early.root = root + '/';
    early.match = walk.match;
    early.found = [&](const QByteArray &, const FileSystem::Entry &) { ++found; };
    // The flag is still set from the first walk.
    early.cancel = &cancel;
    fs.walk(early);
    // A cancel is not required to suppress every find, only to keep them to a small part of the
    // 4000.
    EXPECT_LE(found, 256);
}

TEST(LinuxFileSystemWalk, HelpersRefusedLeaveTheWorkToFewerThreads)
{
    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    ASSERT_TRUE(makeFolders(root, 20, 20));
    // Makes f0 large enough for a listing that would want helpers: 5000 files beside its 20, so
    // 5020 there and 20 x 20 + 5000 = 5400 in the whole tree.
    for (int i = 0; i < 5000; ++i)
        make(root + "/f0/many" + QByteArray::number(i), i % 7);
    LinuxFileSystem fs;
    Threads::refuseNext(3); // every helper the walk would start
    EXPECT_EQ(walked(fs, root + '/').size(), 5400);
    Threads::refuseNext(3); // every helper of a large listing
    // Hides the listed() helper within this test.
    int listed = 0;
    EXPECT_EQ(fs.list(root + "/f0", [&](const FileSystem::Entry &) { ++listed; }), 0);
    EXPECT_EQ(listed, 5020);
    // Clears refusals that were not used up, which would otherwise hit threads started by later
    // tests.
    Threads::refuseNext(0);
}

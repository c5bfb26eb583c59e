#include "system/linux/LinuxFileSystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Seen
{
    std::int64_t size = -1;
    FileSystem::Type type = FileSystem::Type::Other;
};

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
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

} // namespace

TEST(LinuxFileSystem, EveryKindOfEntryByItsOwnBytes)
{
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    make(dir + "/plain", 123);
    make(dir + "/.hidden", 7);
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
    EXPECT_EQ(seen["dangling"].size, 19);
    EXPECT_EQ(seen["tosub"].type, FileSystem::Type::Link);
    EXPECT_EQ(seen["fifo"].type, FileSystem::Type::Other);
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
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(listed(fs, dir, &error, &cancelled).isEmpty());
    EXPECT_EQ(error, ECANCELED);
}

TEST(LinuxFileSystem, ALargeDirectoryIsListedWholeAndInOrder)
{
    // Enough entries for the cores to share the work.
    QTemporaryDir tmp;
    const QByteArray dir = QFile::encodeName(tmp.path());
    for (int i = 0; i < 6000; ++i)
        make(dir + "/f" + QByteArray::number(i), i % 97);
    LinuxFileSystem fs;
    QList<QByteArray> first, second;
    std::int64_t total = 0;
    EXPECT_EQ(fs.list(dir, [&](const FileSystem::Entry &e) {
        first << QByteArray(e.name, qsizetype(e.length));
        total += e.size;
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

#include "system/linux/LinuxSettingsFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <csignal>

namespace {

QByteArray slurp(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void spit(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

SettingsFile::Change replaceWith(const QByteArray &bytes, QByteArray *seen = nullptr, bool aside = false)
{
    return [=](const SettingsFile::Contents &current) {
        if (seen)
            *seen = current.bytes;
        return SettingsFile::Replacement{bytes, aside};
    };
}

// Makes a folder unwritable even for root, and writable again when done.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path.toLocal8Bit())
    {
        if (geteuid() != 0) {
            m_ok = ::chmod(m_path.constData(), 0500) == 0;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        m_ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() != 0) {
            ::chmod(m_path.constData(), 0700);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    bool m_ok = false;
};

} // namespace

TEST(LinuxSettingsFile, FollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/orvo-config-test");
    EXPECT_EQ(LinuxSettingsFile::defaultPath(), QStringLiteral("/tmp/orvo-config-test/Orvo95.ini"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(LinuxSettingsFile, WritesCreateTheFolderAndReplaceTheFile)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("config/Orvo95.ini"));
    LinuxSettingsFile file(path);
    EXPECT_EQ(file.read().state, SettingsFile::Contents::State::Missing);

    QString error;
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
    EXPECT_EQ(slurp(path + QStringLiteral(".bak")), QByteArray("new"));
    EXPECT_EQ(slurp(path), QByteArray("fresh"));
}

// A settings file that already holds a bankroll, in a folder of its own.
class ExistingSettingsFile : public ::testing::Test
{
protected:
    void SetUp() override { spit(path, "[Bet]\nTotal=900\n"); }

    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Orvo95.ini"));
    LinuxSettingsFile file{path};
    QString error;
};

TEST_F(ExistingSettingsFile, AReadOnlyFolderIsReportedAndTheFileStays)
{
    {
        ReadOnlyFolder readOnly(home.path());
        if (!readOnly.ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(file.write(replaceWith("[Bet]\nTotal=500\n"), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
}

TEST_F(ExistingSettingsFile, AFullDiskLeavesTheOldFile)
{
    // A file size limit makes every write past 16 bytes fail as a full disk would.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = file.write(replaceWith(QByteArray(4096, 'x')), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(slurp(path), QByteArray("[Bet]\nTotal=900\n"));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Orvo95.ini")});
}

TEST(LinuxSettingsFile, ALockHeldElsewhereIsNotWaitedOnForLong)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Orvo95.ini"));
    spit(path, "old");
    QLockFile other(path + QStringLiteral(".lock"));
    ASSERT_TRUE(other.lock());
    LinuxSettingsFile file(path);
    QString error;
    EXPECT_FALSE(file.write(replaceWith("new"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("lock")));
    EXPECT_EQ(slurp(path), QByteArray("old"));
    other.unlock();
    EXPECT_TRUE(file.write(replaceWith("new"), &error));
}

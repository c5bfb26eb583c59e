/*
 * Asks the probe for free percentages by kind number, first on the running system and then on a
 * temporary folder that stands in for /proc. An answer is either an int or a Failure, and two
 * small helpers unpack it so that a test can compare plain values. The fake root lets a test
 * decide which sources are missing, malformed or of the wrong file type.
 */
#include "system/linux/LinuxResourceProbe.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A failure becomes -1, outside the range 0 to 100, so a check for at least 0 also catches it.
int percentOf(const ResourceProbe::Result &result)
{
    const int *percent = std::get_if<int>(&result);
    return percent ? *percent : -1;
}

QString failureOf(const ResourceProbe::Result &result)
{
    const auto *failure = std::get_if<ResourceProbe::Failure>(&result);
    return failure ? failure->message : QString();
}

int openDescriptors()
{
    // Entries here are links, and those to pipes or sockets are listed only with QDir::System. The
    // listing's own descriptor is in the count each time, so differences stay exact.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LinuxResourceProbe, AnswersEveryKindOnThisMachine)
{
    LinuxResourceProbe probe;
    for (int kind : {0, 1, 2}) {
        const int percent = percentOf(probe.freePercent(kind));
        EXPECT_GE(percent, 0) << kind << " " << failureOf(probe.freePercent(kind)).toStdString();
        EXPECT_LE(percent, 100) << kind;
    }
    EXPECT_EQ(failureOf(probe.freePercent(3)), ResourceProbe::CannotFind);
}

TEST(LinuxResourceProbe, OwnDescriptorsMoveWhenTheProgramOpensMany)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit drops, so it can be raised again. With 400 allowed, 200 more descriptors
    // cost 50 points.
    low.rlim_cur = 400;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    LinuxResourceProbe probe;
    const int before = percentOf(probe.freePercent(1));
    QList<int> opened;
    for (int i = 0; i < 200; ++i)
        opened << dup(0);
    const int during = percentOf(probe.freePercent(1));
    for (int fd : opened)
        close(fd);
    const int after = percentOf(probe.freePercent(1));
    // Restored only after the third reading, so that all three are shares of 400. An ASSERT
    // between the two limit changes would return early and leave the low limit to later tests.
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_NEAR(before - during, 50, 1);
    EXPECT_EQ(after, before);
}

TEST(LinuxResourceProbe, KeepsNothingOpen)
{
    LinuxResourceProbe probe;
    const int before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        for (int kind : {0, 1, 2, 9})
            probe.freePercent(kind);
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST(LinuxResourceProbe, MissingAndMalformedSources)
{
    QTemporaryDir root;
    LinuxResourceProbe empty(root.path().toStdString());
    EXPECT_EQ(failureOf(empty.freePercent(0)), ResourceProbe::CannotLoad);
    EXPECT_EQ(failureOf(empty.freePercent(1)), ResourceProbe::CannotLoad);
    EXPECT_EQ(failureOf(empty.freePercent(2)), ResourceProbe::CannotFind); // a /proc without processes

    LinuxResourceProbe gone("/nonexistent/proc");
    EXPECT_EQ(failureOf(gone.freePercent(2)), ResourceProbe::CannotLoad);

    // The same probe object now finds the file, so the source has to be read at the time of the
    // call, not at construction.
    write(root.filePath(QStringLiteral("sys/fs/file-nr")), "garbage\n");
    EXPECT_EQ(failureOf(empty.freePercent(0)), ResourceProbe::CannotFind);
    // 2500 handles in use out of 10000 leave 75 percent free.
    write(root.filePath(QStringLiteral("sys/fs/file-nr")), "2500\t0\t10000\n");
    EXPECT_EQ(percentOf(empty.freePercent(0)), 75);
}

TEST(LinuxResourceProbe, FreeShareRounding)
{
    EXPECT_EQ(LinuxResourceProbe::freeShare(0, 100), 100);
    EXPECT_EQ(LinuxResourceProbe::freeShare(25, 100), 75);
    EXPECT_EQ(LinuxResourceProbe::freeShare(1, 8), 88);   // 87.5 to even
    EXPECT_EQ(LinuxResourceProbe::freeShare(500, 100), 0); // never below 0
    EXPECT_EQ(LinuxResourceProbe::freeShare(5, 0), 0);
}

TEST(LinuxResourceProbe, AFifoInPlaceOfAFigureNeverBlocks)
{
    QTemporaryDir root;
    // mkfifo does not create parent folders, so both must exist first.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("sys/fs"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("sys/kernel"))));
    for (const char *figure : {"sys/fs/file-nr", "sys/kernel/threads-max"})
        ASSERT_EQ(::mkfifo(root.filePath(QString::fromLatin1(figure)).toLocal8Bit().constData(), 0600), 0);
    LinuxResourceProbe probe(root.path().toStdString());
    // Nobody writes to the FIFO: a blocking open would never come back.
    EXPECT_EQ(failureOf(probe.freePercent(0)), ResourceProbe::CannotLoad);
}

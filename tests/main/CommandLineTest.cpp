#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QFile>

#include "main/CommandLine.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>

namespace {

// An exit code of -1 stands for a child that crashed, as no test expects it.
struct Ran
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program, with no display to open a window on: a window tried
// would end it with an error of Qt's.
Ran orvo97(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone, the xcb platform set below has nothing to connect to, even
    // when the tests run on a desktop.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVO_EXECUTABLE), arguments);
    // The limit keeps a child that hangs from blocking the whole test run.
    if (!process.waitForFinished(20'000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

TEST(CommandLine, HelpAndVersionPrintAndEndWithoutAWindow)
{
    for (const char *help : {"--help", "-h"}) {
        const Ran run = orvo97({help});
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_EQ(run.out, QStringLiteral("Usage: orvo97 [options] [FOLDER]\n"
                                          "Shows how much memory and disk space is free, with storage tools around it.\n"
                                          "\n"
                                          "Options:\n"
                                          "  -h, --help  Displays this help and exits.\n"
                                          "  --version   Displays the version and exits.\n"
                                          "\n"
                                          "Arguments:\n"
                                          "  FOLDER      Opens Directory Search on this folder.\n"));
        EXPECT_EQ(run.err, QString());
    }
    const Ran version = orvo97({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Orvo 97 " ORVO_VERSION "\n"));
    EXPECT_EQ(version.err, QString());
    // Qt's own options are no error.
    EXPECT_EQ(orvo97({"-platform", "offscreen", "--version"}).out, version.out);
}

// Too few descriptors end the program at once with a word on standard
// error, before any window: later, a library would abort or hang. A low
// soft limit under a high hard one is raised, and the program starts.
TEST(CommandLine, TooFewDescriptorsEndItAtOnceAndALowSoftLimitIsRaised)
{
    const auto limited = [](rlim_t soft, rlim_t hard) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setChildProcessModifier([soft, hard] {
            const rlimit limit{soft, hard};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        process->start(QStringLiteral(ORVO_EXECUTABLE), QStringList());
        return process;
    };
    for (const rlim_t files : {12, 63}) {
        const auto process = limited(files, files);
        ASSERT_TRUE(process->waitForFinished(20'000)) << files << " descriptors: it hung";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << files;
        EXPECT_EQ(process->exitCode(), 1) << files;
        EXPECT_EQ(QString::fromLocal8Bit(process->readAllStandardError()),
                  QStringLiteral("orvo97: only %1 files may be open at once (ulimit -n); Orvo 97 needs 64.\n").arg(files));
    }
    // The floor itself is enough to start; so is a soft limit under it that
    // the hard one lets it raise.
    for (const auto &[soft, hard] : {std::pair<rlim_t, rlim_t>{64, 64}, std::pair<rlim_t, rlim_t>{14, 4096}}) {
        const auto started = limited(soft, hard);
        EXPECT_FALSE(started->waitForFinished(2000))
            << soft << "/" << hard << ": " << qPrintable(QString::fromLocal8Bit(started->readAllStandardError()));
        started->terminate();
        started->waitForFinished(5000);
    }
}

TEST(CommandLine, WhatItDoesNotKnowIsAnErrorWithTheUsage)
{
    const struct
    {
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {{"--bogus"}, "orvo97: Unknown option 'bogus'."},
        {{"-x"}, "orvo97: Unknown option 'x'."},
        {{"stray"}, "orvo97: 'stray' is not a folder."},
        {{"/", "/tmp"}, "orvo97: Unexpected argument '/tmp'."},
        {{ORVO_EXECUTABLE}, "orvo97: '" ORVO_EXECUTABLE "' is not a folder."},
        {{"--help", "--bogus"}, "orvo97: Unknown option 'bogus'."},
        // What would act on the terminal is shown escaped.
        {{"--bo\x1b[2Jgus"}, "orvo97: Unknown option 'bo\\x1b[2Jgus'."},
        {{"st\x07ray"}, "orvo97: 'st\\x07ray' is not a folder."},
        // A style sheet is read only from a regular file of a sane size.
        {{"-stylesheet", "/dev/zero"}, "orvo97: The style sheet '/dev/zero' is not a readable file of at most 1 MiB."},
        {{"-stylesheet=/nonexistent"}, "orvo97: The style sheet '/nonexistent' is not a readable file of at most 1 MiB."},
        {{"-stylesheet", "/"}, "orvo97: The style sheet '/' is not a readable file of at most 1 MiB."},
    };
    for (const auto &c : cases) {
        const Ran run = orvo97(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err.section('\n', 0, 0), c.firstLine);
        EXPECT_TRUE(run.err.section('\n', 1).startsWith("Usage: orvo97 [options] [FOLDER]\n")) << qPrintable(run.err);
    }
}

// A folder starts the program, whatever bytes its name holds: a name that
// is not UTF-8 is taken as it is, not decoded and encoded again.
TEST(CommandLine, AFolderStartsTheProgram)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    QProcess started;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FOLDER_PARENT"), dir.path());
    started.setProcessEnvironment(environment);
    started.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                              QStringLiteral("exec \"$0\" \"$FOLDER_PARENT/$(printf 'caf\\351')\""),
                                              QStringLiteral(ORVO_EXECUTABLE)});
    EXPECT_FALSE(started.waitForFinished(2000)) << started.readAllStandardError().constData();
    started.terminate();
    started.waitForFinished(5000);
    ::rmdir(folder.constData());
}

TEST(CommandLine, AStyleSheetThatIsAFifoIsRefusedAtOnce)
{
    // Qt would wait on it for a writer before any window.
    QTemporaryDir dir;
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // ever does. The program must therefore check the kind of file before it opens it.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("sheet")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const Ran run = orvo97({"-stylesheet", QFile::decodeName(fifo)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("is not a readable file")) << qPrintable(run.err);
}

TEST(CommandLine, AGeometryPlacesTheWindowWithinTheScreen)
{
    // takeGeometry() edits the array in place, so this builds a writable one that ends in a null
    // pointer, like the one main() receives. Option and value take two entries and the joined form
    // one: 6 - 3 = 3 are left, closed up in their old order and with the null after them.
    int argc = 6;
    char a0[] = "orvo97", a1[] = "-geometry", a2[] = "300x200+10+20", a3[] = "-style", a4[] = "fusion",
         a5[] = "--geometry=1x1";
    char *argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
    EXPECT_EQ(CommandLine::takeGeometry(argc, argv), QByteArray("1x1")); // the last one counts
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "-style");
    EXPECT_STREQ(argv[2], "fusion");
    EXPECT_EQ(argv[3], nullptr);

    // Negative offsets count from the right and bottom edges: 1024 - 300 - 10 = 714 and 768 - 200
    // - 20 = 548. A part left out keeps its current value, a size is held between 1 and 1 << 20,
    // and text that does not parse changes nothing.
    const QRect current(100, 100, 504, 273), screen(0, 0, 1024, 768);
    const struct { const char *geometry; QRect place; } cases[] = {
        {"300x200+10+20", {10, 20, 300, 200}},
        {"300x200-10-20", {714, 548, 300, 200}},
        {"+5+6", {5, 6, 504, 273}},
        {"=640x480", {100, 100, 640, 480}},
        {"0x0", {100, 100, 1, 1}},
        {"99999999999x5", {100, 100, 1 << 20, 5}},
        {"junk", current},
        {"", current},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLine::placed(c.geometry, current, screen), c.place) << c.geometry;
}

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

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
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVO_EXECUTABLE), arguments);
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
        EXPECT_TRUE(run.out.startsWith("Usage: orvo97 [options]\n")) << qPrintable(run.out);
        EXPECT_TRUE(run.out.contains("--version")) << qPrintable(run.out);
        EXPECT_EQ(run.err, QString());
    }
    const Ran version = orvo97({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("Orvo 97 " ORVO_VERSION "\n"));
    EXPECT_EQ(version.err, QString());
    // Qt's own options are no error.
    EXPECT_EQ(orvo97({"-platform", "offscreen", "--version"}).out, version.out);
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
        {{"stray"}, "orvo97: Unexpected argument 'stray'."},
        {{"--help", "--bogus"}, "orvo97: Unknown option 'bogus'."},
    };
    for (const auto &c : cases) {
        const Ran run = orvo97(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err.section('\n', 0, 0), c.firstLine);
        EXPECT_TRUE(run.err.section('\n', 1).startsWith("Usage: orvo97 [options]\n")) << qPrintable(run.err);
    }
}

#include "main/CommandLine.h"
#include "main/OrvoApp.h"
#include "main/TfmOrvo.h"
#include "system/linux/LinuxPlatform.h"
#include "system/linux/QuitSignals.h"
#include "ui/FontFaces.h"
#include "ui/QtDesktop.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before the application object: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<CommandLine::Outcome> done = CommandLine::read(arguments)) {
        std::fputs(done->out.toLocal8Bit().constData(), stdout);
        std::fputs(done->err.toLocal8Bit().constData(), stderr);
        return done->exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvo97"));
    QApplication::setApplicationDisplayName(OrvoApp::Title);
    QApplication::setDesktopFileName(OrvoApp::AppId);
    QApplication::setWindowIcon(OrvoApp::icon());
    FontFaces::install();

    LinuxPlatform platform;
    QtDesktop desktop;
    TfmOrvo fmOrvo(platform, desktop);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::requested, &fmOrvo, &TfmOrvo::quitRequested);
    fmOrvo.show();
    return app.exec();
}

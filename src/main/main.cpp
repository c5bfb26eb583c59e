#include "main/OrvoApp.h"
#include "main/TfmOrvo.h"
#include "system/linux/LinuxPlatform.h"
#include "system/linux/QuitSignals.h"
#include "ui/FontFaces.h"
#include "ui/QtDesktop.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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

#include "main/CommandLine.h"
#include "main/OrvoApp.h"
#include "main/TfmOrvo.h"
#include "main/WarmUp.h"
#include "system/linux/AllocationPolicy.h"
#include "system/linux/DescriptorLimit.h"
#include "system/linux/LinuxPlatform.h"
#include "system/linux/QuitSignals.h"
#include "ui/FontFaces.h"
#include "ui/PaintAhead.h"
#include "ui/PaintThreads.h"
#include "ui/QtDesktop.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <chrono>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before the application object: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QByteArray folder = CommandLine::folder(argc, argv, arguments);
    if (const std::optional<CommandLine::Outcome> done = CommandLine::read(arguments, folder)) {
        std::fputs(done->out.toLocal8Bit().constData(), stdout);
        std::fputs(done->err.toLocal8Bit().constData(), stderr);
        return done->exitCode;
    }

    if (const std::uint64_t files = DescriptorLimit::raise(); files < DescriptorLimit::Needed) {
        std::fprintf(stderr, "orvo97: only %llu files may be open at once (ulimit -n); Orvo 97 needs %llu.\n",
                     static_cast<unsigned long long>(files), static_cast<unsigned long long>(DescriptorLimit::Needed));
        return 1;
    }

    AllocationPolicy::apply();
    const QByteArray geometry = CommandLine::takeGeometry(argc, argv);
    // The menus live in the window: "Help" is a command on the bar itself and
    // F10 opens the first menu, which a desktop's global menu bar cannot do.
    // Asking the session bus for one would also hold up the first window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    WarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.applicationReady();
    PaintThreads::keep();
    QApplication::setApplicationName(QStringLiteral("orvo97"));
    QApplication::setApplicationDisplayName(OrvoApp::Title);
    QApplication::setDesktopFileName(OrvoApp::AppId);
    FontFaces::install();
    ScreenFit::install();

    LinuxPlatform platform;
    QtDesktop desktop;
    TfmOrvo fmOrvo(platform, desktop);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::requested, &fmOrvo, &TfmOrvo::quitRequested);
    fmOrvo.show();
    PaintAhead::whileMapping(&fmOrvo);
    // Decoding the icon's sizes takes longer than anything the first paint
    // needs: the window manager gets it a moment after the window.
    QTimer::singleShot(std::chrono::milliseconds(250), &fmOrvo, [] { QApplication::setWindowIcon(OrvoApp::icon()); });
    // Once start-up is over, its scratch goes back to the system.
    QTimer::singleShot(std::chrono::seconds(2), &fmOrvo, [] { AllocationPolicy::giveBackFree(); });
    if (!geometry.isEmpty()) {
        const QRect available = fmOrvo.screen()->availableGeometry();
        fmOrvo.setGeometry(ScreenFit::fitted(CommandLine::placed(geometry, fmOrvo.geometry(), available), available));
    }
    // A folder handed over (a file manager's "Open With"): Directory Search
    // on it, over the main window.
    if (!folder.isEmpty())
        QTimer::singleShot(0, &fmOrvo, [&fmOrvo, folder] { fmOrvo.openFolder(folder); });
    const int code = QApplication::exec();
    warmUp.finish();
    return code;
}

#include "main/TfmOrvo.h"

#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "system/linux/QuitSignals.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>

// A logout while the start-up "No Disk Available" box is up: the program
// saves once and ends, the box's loop and the main loop with it.
TEST(TfmOrvoQuit, ATerminationRequestDuringStartUpEndsTheProgramOnce)
{
    FakePlatform platform;
    platform.driveSource.sizes['C'] = DriveSpace{}; // the drive of the current directory does not answer
    ScriptedDesktop desktop;
    int boxes = 0;
    desktop.whileMessageShown = [&boxes] {
        ++boxes;
        std::raise(SIGTERM);
        QEventLoop box; // the box's own loop, which the request must end
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &box, &QEventLoop::quit);
        giveUp.start(5000);
        box.exec();
    };
    TfmOrvo fmOrvo(platform, desktop);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::requested, &fmOrvo, &TfmOrvo::quitRequested);

    QTimer hung; // ends the main loop should the program go on running
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hung.start(5000);
    fmOrvo.show();
    EXPECT_TRUE(desktop.messages.isEmpty()); // the box comes once the window is up
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("No Disk Available in Drive C")});
    EXPECT_EQ(platform.settings.writes, 1);
    EXPECT_TRUE(fmOrvo.closed());

    fmOrvo.quitRequested(); // a second request saves nothing more
    fmOrvo.close();
    EXPECT_EQ(platform.settings.writes, 1);
}

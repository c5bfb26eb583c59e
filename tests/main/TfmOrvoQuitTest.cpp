#include "main/TfmOrvo.h"

#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "system/linux/QuitSignals.h"
#include "ui/QtDesktop.h"

#include <gtest/gtest.h>

#include <QAction>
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

// A logout while a storage window is up, through the real modal loop: the
// program saves once and ends at once, the open window with it.
class TfmOrvoQuitFromWindow : public testing::TestWithParam<const char *>
{
};

TEST_P(TfmOrvoQuitFromWindow, ATerminationRequestEndsTheProgram)
{
    FakePlatform platform;
    QtDesktop desktop;
    TfmOrvo fmOrvo(platform, desktop);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::requested, &fmOrvo, &TfmOrvo::quitRequested);
    const QString command = QString::fromLatin1(GetParam());
    QWidget *opened = nullptr;
    QTimer::singleShot(0, &fmOrvo, [&] {
        fmOrvo.findChild<QAction *>(command)->trigger(); // returns when the window closes
    });
    QTimer raise; // once the window is up
    QObject::connect(&raise, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        opened = modal;
        raise.stop();
        std::raise(SIGTERM);
    });
    raise.start(20);
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hung.start(5000);
    QObject::connect(&hung, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->hide(); // as the user would have to
    });

    fmOrvo.show();
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on running with the window open";
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(platform.settings.writes, 1);
    EXPECT_TRUE(fmOrvo.closed());
    EXPECT_FALSE(fmOrvo.isVisible());
}

INSTANTIATE_TEST_SUITE_P(EachStorageWindow, TfmOrvoQuitFromWindow,
                         testing::Values("DirectorySearch1", "FileSearch1", "AllDisks1"));

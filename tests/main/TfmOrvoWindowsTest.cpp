#include "main/TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "storage/TFmDir.h"
#include "storage/TfmFiles.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "sysinfo/TSysInfo.h"
#include "sysinfo/TfmMem.h"
#include "ui/BevelPanel.h"
#include "ui/FormActivation.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>

TEST(TfmOrvoWindows, OpenedFromTheMainWindowOnceAndActivatedFromIt)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.windowSource.list = {{1, QStringLiteral("Orvo 97 v2")}};
    TfmOrvo main(platform, desktop);
    main.FormActivate();

    main.Windows1->trigger();
    ASSERT_NE(main.fmMem(), nullptr);
    TfmMem *first = main.fmMem();
    EXPECT_TRUE(main.TasksWindowCreated);
    EXPECT_TRUE(first->isVisible());
    main.PieGraf2Click(); // a click on the memory gauge: the same window
    EXPECT_EQ(main.fmMem(), first);
    EXPECT_TRUE(main.fmMem()->isWindow());

    // Moving to the tasks window rebuilds its list; moving back to the main
    // window runs the main window's activation.
    main.activation()->windowActivated(first);
    EXPECT_EQ(first->ListBox1->count(), 1);
    platform.windowSource.list << TopLevelWindow{2, QStringLiteral("Memory Screen")};
    main.Real1Click();
    main.activation()->windowActivated(&main);
    EXPECT_TRUE(main.Total1->isChecked());
    main.activation()->windowActivated(first);
    EXPECT_EQ(first->ListBox1->count(), 2);
    EXPECT_EQ(first->Panel2->text(), first->SysInfo1->TotalMemory() + QStringLiteral("/ 2 tasks"));
}

// Started on a folder (a file manager's "Open With"), the program opens
// Directory Search on it, the folder's drive the main window's.
TEST(TfmOrvoWindows, AFolderItIsStartedOnOpensDirectorySearchThere)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.files.addDirectory("/home", "photos");
    platform.files.add("/home/photos", "a.jpg", 2048);
    platform.files.add("/home/photos", "b.jpg", 1024);
    TfmOrvo main(platform, desktop);
    main.show();
    main.openFolder("/home/photos");
    EXPECT_EQ(main.DriveComboBox1->drive(), QChar(u'd'));
    ASSERT_NE(main.FmDir(), nullptr);
    EXPECT_EQ(desktop.modalWindows, QList<QWidget *>{main.FmDir()});
    TFmDir &dir = *main.FmDir();
    dir.FormActivate(); // as its showing does
    EXPECT_EQ(dir.DirectoryListBox1->Directory(), "/home/photos");
    EXPECT_EQ(dir.windowTitle(), QStringLiteral("Directory /home/photos"));
    EXPECT_EQ(dir.DirFileCount, 2);
    EXPECT_EQ(dir.DirTotal, 3072);
}

TEST(TfmOrvoWindows, DirectorySearchOpensTheDirectoryWindowModally)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.files.add("/", "file", 10);
    TfmOrvo main(platform, desktop);
    main.show();
    EXPECT_TRUE(main.DirectorySearch1->isEnabled());
    bool mainHidden = false;
    desktop.whileModalShown = [&](QWidget *) { mainHidden = !main.isVisible(); };

    main.DirectorySearch1->trigger();
    ASSERT_NE(main.FmDir(), nullptr);
    EXPECT_TRUE(main.DirWindowCreated);
    EXPECT_EQ(desktop.modalWindows, QList<QWidget *>{main.FmDir()});
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(main.isVisible());

    // A click on the disk gauge opens the same window, which kept its state.
    TFmDir *first = main.FmDir();
    first->Bytes1->trigger();
    emit main.PieGraf1->clicked();
    EXPECT_EQ(main.FmDir(), first);
    EXPECT_EQ(desktop.modalWindows.size(), 2);
    EXPECT_TRUE(first->Bytes1->isChecked());

    // The list font chosen there is saved at close.
    FontChoice chosen;
    chosen.font = QFont(QStringLiteral("Liberation Sans"), 10);
    chosen.color = 0x0000FF;
    desktop.fontAnswers = {chosen};
    first->Files3->trigger();
    main.FormClose();
    EXPECT_TRUE(platform.settings.bytes().contains("[Dir]\nDirColor=255\nDirSize=10\nFontName=Arial\n"));
}

TEST(TfmOrvoWindows, FileSearchOpensTheSearchWindowModally)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    TfmOrvo main(platform, desktop);
    main.show();
    EXPECT_TRUE(main.FileSearch1->isEnabled());
    bool mainHidden = false;
    desktop.whileModalShown = [&](QWidget *) { mainHidden = !main.isVisible(); };
    main.FileSearch1->trigger();
    ASSERT_NE(main.fmFiles(), nullptr);
    EXPECT_TRUE(main.FilesWindowCreated);
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(main.isVisible());
    TfmFiles *first = main.fmFiles();
    first->Edit1->setText(QStringLiteral("*.log"));
    main.FileSearch1->trigger();
    EXPECT_EQ(main.fmFiles(), first);
    EXPECT_EQ(first->Edit1->text(), QStringLiteral("*.log")); // the mask is kept

    // The font holders it sets are saved at close.
    desktop.fontAnswers = {std::nullopt};
    first->Font1->trigger();
    main.FormClose();
    EXPECT_TRUE(platform.settings.bytes().contains("[Files]\nFontSize=8\nFontName=Arial\n"));
}

TEST(TfmOrvoWindows, AFirstOpeningOnAFolderThatDoesNotAnswerLeavesAWayOut)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.files.addDirectory("/", "data");
    platform.driveSource.setCurrentDirectory("/data");
    TfmOrvo main(platform, desktop);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // The folder stops answering: the directory window comes up at once,
    // reading nothing while it is made, and one Escape there gives the
    // folder up.
    platform.files.close();
    bool opened = false;
    int escapes = 0;
    desktop.whileModalShown = [&](QWidget *window) {
        opened = window == main.FmDir() && !main.isVisible();
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, window, [&] {
            ++escapes;
            QTest::keyClick(window, Qt::Key_Escape);
        });
        escape.start(200);
        window->show();
        QCoreApplication::processEvents(); // its first activation, waiting on the folder
        escape.stop();
        window->hide();
    };
    main.DirectorySearch1->trigger();
    platform.files.open();
    EXPECT_TRUE(opened);
    EXPECT_EQ(escapes, 1) << platform.files.listed.join(' ').constData();
    EXPECT_TRUE(desktop.errors.isEmpty()) << qPrintable(desktop.errors.join(u'|')); // shown unread, as ever
    EXPECT_TRUE(main.isVisible());
    desktop.whileModalShown = {};

    // A request to end the program while a window is being made: it ends
    // there, the window is never shown, and the settings are saved.
    platform.files.close();
    bool fired = false;
    QTimer::singleShot(200, &main, [&] { fired = true; main.quitRequested(); });
    opened = false;
    main.FileSearch1->trigger();
    platform.files.open();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(main.closed());
    EXPECT_EQ(platform.settings.writes, 1);
}

// The directory window's reading: what a stop keeps, what the panel says
// meanwhile and after, and the one reading the tree and the files share.

#include "DirWindow.h"

#include "support/WidgetReading.h"
#include "ui/BevelPanel.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TStringGrid.h"

#include <QAction>
#include <QTest>
#include <QThread>
#include <QTimer>

TEST_F(DirWindow, EscapeGivesUpOnADirectoryThatDoesNotAnswer)
{
    TFmDir &w = open();
    w.FormActivate();
    ASSERT_EQ(w.DirFileCount, 4);
    platform.files.close();
    const int before = platform.files.finished;
    QTimer::singleShot(100, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
    w.ScanDirectory("/data");
    EXPECT_EQ(w.DirFileCount, 0); // counts as a directory that cannot be read
    EXPECT_EQ(w.DirTotal, 0);
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{" ", " ", " ", " "}));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Stopped: 0 Mb 0 Files read"));
    platform.files.open();
    for (int i = 0; i < 200 && platform.files.finished == before; ++i)
        QThread::msleep(10);
    EXPECT_EQ(platform.files.finished, before + 1);
    // A whole read with the same totals says it is whole.
    platform.files.addDirectory("/", "empty");
    w.ScanDirectory("/empty");
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 0 Files"));
}

// A large folder: the panel counts the files while they are read, and
// Escape stops the reading, keeping the rows read so far.
TEST_F(DirWindow, ALargeFolderCountsWhileReadingAndEscapeKeepsWhatWasRead)
{
    for (int i = 0; i < 400; ++i)
        platform.files.add("/big", "file" + QByteArray::number(i), 10);
    TFmDir &w = open();
    w.FormActivate();
    platform.files.entryMicroseconds = 2000; // 400 files: 0.8 s

    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (seen.isEmpty() || seen.back() != w.Panel1->text())
            seen << w.Panel1->text();
    });
    watch.start(20);
    w.ScanDirectory("/big");
    watch.stop();
    w.showTotals(DirSummary::Unit::Megabytes);
    const auto counts =
        std::count_if(seen.begin(), seen.end(), [](const QString &t) { return t.startsWith(u"Reading: "); });
    EXPECT_GE(counts, 3) << qPrintable(seen.join(u'|')); // the count moved
    EXPECT_EQ(w.DirFileCount, 400);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 400 Files"));

    // The read hands over what it had looked at as it stops: all are kept.
    QTimer::singleShot(300, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
    w.DirectoryListBox1->setDirectory("/data");
    platform.files.afterCancel = 50; // 0.1 s
    platform.files.visited = 0;
    w.ScanDirectory("/big");
    w.showTotals(DirSummary::Unit::Megabytes);
    for (int i = 0; i < 200 && platform.files.running > 0; ++i)
        QThread::msleep(5); // the listing's end, after the window's
    EXPECT_EQ(w.DirFileCount, platform.files.visited);
    EXPECT_GT(w.DirFileCount, 10);
    EXPECT_LT(w.DirFileCount, 400);
    const QStringList names = column(*w.StringGrid1, 0);
    EXPECT_EQ(names.size(), w.DirFileCount) << "the rows read are kept";
    EXPECT_EQ(names.value(0), QStringLiteral("file0"));
    EXPECT_EQ(w.DirTotal, 10 * w.DirFileCount);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Stopped: 0 Mb %1 Files read").arg(w.DirFileCount));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// The tree takes a folder's sub-folders from the read of its files, which
// tells them once every name is read. Escape while the tree waits for them
// stops that read and keeps the files read so far; the tree enters the
// folder, its sub-folders unread. So both where the program starts and
// where the user goes.
TEST_F(DirWindow, EscapeWhileTheTreeWaitsForAFolderKeepsTheFilesReadSoFar)
{
    for (int i = 0; i < 400; ++i)
        platform.files.add("/big", "file" + QByteArray::number(i), 10);
    platform.files.addDirectory("/big", "inner");
    platform.files.entryMicroseconds = 2000; // 400 files: 0.8 s
    for (const bool starting : {true, false}) {
        SCOPED_TRACE(starting ? "where the program starts" : "where the user goes");
        platform.driveSource.setCurrentDirectory(starting ? "/big" : "/data");
        TFmDir &w = open();
        QTimer::singleShot(300, &w, [&w] { QTest::keyClick(w.DirectoryListBox1, Qt::Key_Escape); });
        w.FormActivate();
        if (!starting) {
            platform.files.entryMicroseconds = 0;
            ASSERT_EQ(w.DirFileCount, 4);
            platform.files.entryMicroseconds = 2000;
            QTimer::singleShot(300, &w, [&w] { QTest::keyClick(w.DirectoryListBox1, Qt::Key_Escape); });
            w.DirectoryListBox1->setDirectory("/big");
        }
        EXPECT_EQ(w.DirectoryListBox1->Directory(), "/big");
        EXPECT_EQ(w.DirectoryListBox1->count(), 2); // "/" and "big": "inner" unread
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Directory /big"));
        EXPECT_GT(w.DirFileCount, 10);
        EXPECT_LT(w.DirFileCount, 400);
        EXPECT_EQ(column(*w.StringGrid1, 0).size(), w.DirFileCount);
        EXPECT_EQ(w.DirTotal, 10 * w.DirFileCount);
        EXPECT_EQ(w.Panel1->text(), QStringLiteral("Stopped: 0 Mb %1 Files read").arg(w.DirFileCount));
        EXPECT_TRUE(desktop.errors.isEmpty()) << qPrintable(desktop.errors.join(u'|'));
        platform.files.entryMicroseconds = 0;
        // An activation does not read it again.
        w.FormActivate();
        EXPECT_TRUE(w.Panel1->text().startsWith(u"Stopped: "));
        platform.files.entryMicroseconds = 2000;
        form.reset();
    }
}

// A drive that stops answering even the stop keeps nothing: the tree stays
// where it was, with its files, and says why it could not go on.
TEST_F(DirWindow, EscapeWhileTheTreeWaitsForADriveThatStoppedAnsweringKeepsNothing)
{
    TFmDir &w = open();
    w.FormActivate();
    ASSERT_EQ(w.DirFileCount, 4);
    const QString panel = w.Panel1->text();
    platform.files.hang();
    QTimer::singleShot(100, &w, [&w] { QTest::keyClick(w.DirectoryListBox1, Qt::Key_Escape); });
    EXPECT_FALSE(w.DirectoryListBox1->setDirectory("/data/sub"));
    EXPECT_EQ(w.DirectoryListBox1->Directory(), "/data");
    EXPECT_EQ(w.DirFileCount, 4);
    EXPECT_EQ(w.Panel1->text(), panel);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Directory /data"));
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("/data/sub: Input/output error")});
    platform.files.open();
}

// After Escape stopped a read, a sort command that reads the whole folder
// shows the totals of what it read.
TEST_F(DirWindow, AReadThatCompletesAfterAStoppedOneShowsItsTotals)
{
    for (int i = 0; i < 400; ++i)
        platform.files.add("/big", "file" + QByteArray::number(i), 10);
    TFmDir &w = open();
    w.FormActivate();
    w.DirectoryListBox1->setDirectory("/big");
    platform.files.entryMicroseconds = 2000; // 400 files: 0.8 s
    QTimer::singleShot(300, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
    w.ScanDirectory("/big");
    w.showTotals(DirSummary::Unit::Megabytes);
    ASSERT_TRUE(w.Panel1->text().startsWith(u"Stopped: "));
    // A unit command shows the total of the files read, still as partial.
    w.Bytes1->trigger();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Stopped: %1 bytes read").arg(w.DirTotal));
    platform.files.entryMicroseconds = 0;
    w.FileSize1->trigger();
    EXPECT_EQ(w.DirFileCount, 400);
    EXPECT_EQ(column(*w.StringGrid1, 0).size(), 400);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("4000 Bytes"));
    w.Kilobytes1->trigger();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("4 Kb"));
}

// Nothing is read while the window is made: it comes up at once, and reads
// the folder while on view, counting the files as they come.
TEST_F(DirWindow, TheWindowIsUpWhileALargeFolderIsRead)
{
    for (int i = 0; i < 300; ++i)
        platform.files.add("/data", "many" + QByteArray::number(i), 1);
    platform.files.entryMicroseconds = 1000;
    // The folder is read while the window is made, and making it waits for
    // no reading: with the reading held, the window is made all the same.
    platform.files.close();
    TFmDir &w = open();
    platform.files.open();
    bool upWhileCounting = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QString text = w.Panel1->text();
        const int read = text.startsWith(u"Reading: ") ? text.section(u' ', 1, 1).toInt() : 0;
        upWhileCounting |= w.isVisible() && read > 0 && read < 304;
    });
    probe.start(10);
    w.show();
    QCoreApplication::processEvents(); // the first opening: the tree, then the files
    EXPECT_TRUE(upWhileCounting);
    EXPECT_EQ(w.DirFileCount, 304);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 304 Files"));
}

// The files of a folder are read as the tree opens it, the tree takes its
// folders from that reading, and the scan after the tree takes the files:
// the folder is read once. Where the tree cannot go, that reading is dropped
// unseen.
TEST_F(DirWindow, TheTreeAndTheFilesOfAFolderShareOneReading)
{
    for (int i = 0; i < 200; ++i)
        platform.files.add("/data", "many" + QByteArray::number(i), 1);
    TFmDir &w = open();
    w.show();
    platform.files.entryMicroseconds = 1000;
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.files.listed, QList<QByteArray>{"/data"});
    EXPECT_EQ(platform.files.mostAtOnce, 1);
    EXPECT_EQ(w.DirFileCount, 204);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 204 Files"));

    platform.files.listed.clear();
    platform.files.addDirectory("/data", "locked");
    platform.files.errors.insert("/data/locked", EACCES);
    w.DirectoryListBox1->setDirectory("/data/locked");
    EXPECT_EQ(desktop.errors.size(), 1);
    EXPECT_EQ(w.LastScannedDir, QByteArray("/data"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 204 Files"));
    w.DirectoryListBox1->setDirectory("/data/sub");
    EXPECT_EQ(platform.files.listed.count("/data/sub"), 1);
    EXPECT_EQ(w.DirFileCount, 1);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("1 Mb 1 Files"));
}

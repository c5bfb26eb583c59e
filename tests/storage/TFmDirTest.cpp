#include "DirWindow.h"

#include "storage/SortGrid.h"

#include "support/AddressSpaceLimit.h"
#include "system/BigVector.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "support/WidgetReading.h"
#include "ui/GridRows.h"
#include "system/HungWork.h"
#include "system/linux/files/LinuxFileSystem.h"
#include "ui/BevelPanel.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>


TEST_F(DirWindow, LayoutMenusAndTheFirstScan)
{
    TFmDir &w = open();
    EXPECT_EQ(w.outerSize(), QSize(470, 278));
    EXPECT_EQ(w.DriveComboBox1->pos(), QPoint(8, 0));
    EXPECT_EQ(w.DriveComboBox1->width(), 145);
    EXPECT_EQ(w.Panel1->pos(), QPoint(8, 24));
    EXPECT_EQ(w.DirectoryListBox1->pos(), QPoint(8, 64));
    EXPECT_EQ(w.StringGrid1->pos(), QPoint(8, 64));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Note: Clicking files will permit you to send to the recycle bin"));
    EXPECT_TRUE(w.DirectoryListBox1->isVisibleTo(&w));
    EXPECT_FALSE(w.StringGrid1->isVisibleTo(&w));
    EXPECT_EQ(w.Panel1->width(), 430);
    EXPECT_EQ(w.DirectoryListBox1->size(), QSize(430, 152));
    EXPECT_EQ(w.Label1->y(), 216);
    EXPECT_EQ(w.StringGrid1->width(), 430);
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 215);
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 172);

    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Space Units", "Display", "Sort", "Sort Order", "Font"}));
    EXPECT_EQ(checked(w.SpaceUnits1), QStringList{"Mb"});
    EXPECT_EQ(checked(w.Display1), QStringList{"Directories"});
    EXPECT_EQ(checked(w.Sort1), QStringList{"File Size"});
    EXPECT_EQ(checked(w.SortOrder1), QStringList{"Z..A  or Descending"});
    EXPECT_EQ(w.Font1->actions().size(), 2);

    // The resize rule ran at the design size; creation moved nothing (the
    // main window shows C) and scanned nothing yet. The activation scans.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvo Directory Space and File Delete"));
    w.FormActivate();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Directory /data"));
    EXPECT_EQ(w.LastScannedDir, QByteArray("/data"));
    // The scan's own width, 460, cut back to end inside the client area; its columns.
    EXPECT_EQ(w.StringGrid1->geometry().right(), w.centralWidget()->width() - 1);
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 160);
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 100);
    EXPECT_EQ(w.DirTotal, 650);
    EXPECT_EQ(w.DirFileCount, 4);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 4 Files"));
    // By size, descending; the running numbers stay.
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"beta.txt", "gamma", "alpha.c", ".hidden"}));
    EXPECT_EQ(column(*w.StringGrid1, 1),
              (QStringList{"         300", "         200", "         100", "          50"}));
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(w.StringGrid1->rows().fileName(0), QByteArray("Beta.TXT"));
}

TEST_F(DirWindow, UnitDisplaySortAndOrderCommands)
{
    TFmDir &w = open();
    w.FormActivate();
    w.Bytes1->trigger();
    EXPECT_EQ(checked(w.SpaceUnits1), QStringList{"Bytes"});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("650 bytes"));
    w.Kilobytes1->trigger();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("1 Kb"));
    w.DirectoryListBox1Change(); // the same directory: no new scan, the full text
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("1 Kb 4 Files"));
    EXPECT_EQ(w.Panel1->font().pointSize(), 12);

    w.Name1->trigger();
    EXPECT_EQ(checked(w.Sort1), QStringList{"File Name"});
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"gamma", "beta.txt", "alpha.c", ".hidden"}));
    w.Ascending1->trigger();
    EXPECT_EQ(checked(w.SortOrder1), QStringList{"A..Z or Ascending"});
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{".hidden", "alpha.c", "beta.txt", "gamma"}));
    w.FileExtension1->trigger();
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"gamma", "alpha.c", ".hidden", "beta.txt"}));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("1 Kb 4 Files")); // sorts leave the panel alone
    w.ZA1->trigger();
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"beta.txt", ".hidden", "alpha.c", "gamma"}));
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"1", "2", "3", "4"}));

    w.Panel1Click();
    EXPECT_EQ(checked(w.Display1), QStringList{"Files"});
    EXPECT_TRUE(w.StringGrid1->isVisibleTo(&w));
    EXPECT_FALSE(w.DirectoryListBox1->isVisibleTo(&w));
    w.Panel1Click();
    EXPECT_EQ(checked(w.Display1), QStringList{"Directories"});
    w.Files1->trigger();
    EXPECT_TRUE(w.StringGrid1->isVisibleTo(&w));

    // An empty directory: nothing counted, blank rows, and the unit commands keep the text.
    platform.files.addDirectory("/data", "empty");
    w.DirectoryListBox1->setDirectory("/data/empty");
    EXPECT_EQ(w.DirFileCount, 0);
    EXPECT_EQ(w.DirTotal, 0);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Kb 0 Files"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 4);
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{" ", " ", " ", " "}));
    w.Mb1->trigger();
    EXPECT_EQ(checked(w.SpaceUnits1), QStringList{"Mb"});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Kb 0 Files"));
    w.StringGrid1SelectCell(1, 3);
    EXPECT_EQ(w.SelectedRow, 3);
}

TEST_F(DirWindow, SortCommandsRescanOrderCommandsDoNot)
{
    TFmDir &w = open();
    w.FormActivate();
    // Files made after the last scan: each sort command lists them.
    const struct { QAction *command; const char *made; } sorts[] = {
        {w.Name1, "delta.log"}, {w.FileSize1, "epsilon"}, {w.FileExtension1, "zeta.x"}};
    int files = 4;
    for (const auto &sort : sorts) {
        platform.files.add("/data", sort.made, 10);
        sort.command->trigger();
        EXPECT_EQ(w.DirFileCount, ++files) << sort.made;
        EXPECT_TRUE(column(*w.StringGrid1, 0).contains(QString::fromLatin1(sort.made))) << sort.made;
    }
    platform.files.add("/data", "late", 10);
    w.Ascending1->trigger();
    w.ZA1->trigger();
    EXPECT_EQ(w.DirFileCount, files);
    EXPECT_FALSE(column(*w.StringGrid1, 0).contains(QStringLiteral("late")));
}

// The scan sorts the rows read, and a sort command sorts them once more:
// equal keys come out as those two sorts place them, whichever thread sorts.
TEST_F(DirWindow, ASortCommandOrdersTiesAsTwoSortsOfTheRowsRead)
{
    FakeFileSystem &fs = platform.files;
    GridRows read(3);
    for (int i = 0; i < 24; ++i) {
        const QByteArray name = (i % 2 ? "Same" : "same") + QByteArray(i % 3 ? ".a" : ".b");
        const QByteArray unique = name + QByteArray::number(i % 5 == 0 ? 0 : i);
        fs.add("/ties", unique, i % 4);
        read.appendFileRow(GridRows::NoFolder, unique.constData(), std::size_t(unique.size()), i % 4, i + 1);
    }
    TFmDir &w = open();
    w.FormActivate();
    w.DirectoryListBox1->setDirectory("/ties");
    ASSERT_EQ(w.DirFileCount, 24);
    const struct { QAction *order; QAction *command; quint8 key; bool descending; } cases[] = {
        {w.ZA1, w.FileSize1, SortKeys::BySize, true},        {w.Ascending1, w.FileSize1, SortKeys::BySize, false},
        {w.ZA1, w.Name1, SortKeys::ByText, true},            {w.Ascending1, w.Name1, SortKeys::ByText, false},
        {w.ZA1, w.FileExtension1, SortKeys::ByExtension, true},
        {w.Ascending1, w.FileExtension1, SortKeys::ByExtension, false}};
    for (const auto &c : cases) {
        c.order->setChecked(true);
        c.command->trigger();
        GridRows expected = read;
        SortRows(expected, c.key, c.descending);
        SortRows(expected, c.key, c.descending);
        QStringList names;
        for (int row = 0; row < expected.rowCount(); ++row)
            names << expected.cell(0, row);
        EXPECT_EQ(column(*w.StringGrid1, 0), names) << c.command->text().toStdString() << c.descending;
    }
}

TEST_F(DirWindow, ActivationSpeaksInMegabytesWhateverUnitIsChecked)
{
    TFmDir &w = open();
    platform.files.add("/data", "big", 3 * 1048576); // 3 Mb, 3072 Kb in all
    for (QAction *unit : {w.Mb1, w.Kilobytes1, w.Bytes1}) {
        unit->trigger();
        w.FormActivate();
        EXPECT_EQ(w.Panel1->text(), QStringLiteral("3 Mb 5 Files")) << unit->text().toStdString();
        EXPECT_EQ(checked(w.SpaceUnits1), QStringList{unit->text()});
    }
}

TEST_F(DirWindow, MemoryThatRunsOutListsTheDirectoryInPart)
{
    TFmDir &w = open();
    w.show();
    QCoreApplication::processEvents(); // the tree is read
    platform.files.memoryFor = 2;
    w.FormActivate();
    platform.files.memoryFor = -1;
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Memory ran out: the directory is listed in part")});
    EXPECT_EQ(w.DirFileCount, 2);
    EXPECT_EQ(w.DirTotal, 400); // Beta.TXT and alpha.c
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"1", "2"}));

    // A sort command's read that finds memory for all of them again says so,
    // and one that finds less never keeps the totals of more.
    desktop.messages.clear();
    w.FileSize1->trigger();
    EXPECT_EQ(w.DirFileCount, 4);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 4 Files"));
    platform.files.memoryFor = 3;
    w.Name1->trigger();
    platform.files.memoryFor = -1;
    EXPECT_EQ(w.DirFileCount, 3);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 3 Files"));
}

// An order command with no memory to sort: the window says so, and the rows
// stay as they were read.
TEST_F(DirWindow, AnOrderCommandWithoutMemoryKeepsTheReadOrder)
{
    TFmDir &w = open();
    w.FormActivate();
    GridRows rows(3);
    for (int i = 0; i < 300'000; ++i) {
        const QByteArray name = "file" + QByteArray::number(300'000 - i);
        rows.appendFileRow(GridRows::NoFolder, name.constData(), std::size_t(name.size()), i, i + 1);
    }
    w.StringGrid1->setRows(std::move(rows));
    desktop.messages.clear();
    {
        // What earlier sorts gave up and is kept would be given back first.
        BigMemory::settle();
        const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (1ull << 20));
        if (!limit.applied())
            GTEST_SKIP() << "the address space cannot be capped here";
        w.ZA1->trigger();
    }
    // An order command orders rows a read has sorted: they stay as they were.
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Memory ran out: the files stay in their previous order")});
    EXPECT_EQ(w.StringGrid1->Cells(0, 0), QStringLiteral("file300000"));
    EXPECT_EQ(w.StringGrid1->Cells(0, 299'999), QStringLiteral("file1"));
}

TEST_F(DirWindow, CreationAndActivationFollowTheMainWindowsDrive)
{
    // The main window shows drive D: creation, once the window is up, moves
    // the tree there and scans; the activation that follows reads no more.
    TFmDir &w = open(u'd', ListFont{0x0000FF, 11, QStringLiteral("Liberation Serif")});
    EXPECT_EQ(platform.files.listings, 0); // nothing is read before the window shows
    w.show();
    QCoreApplication::processEvents();
    // Where the program stands, then drive D's folder, read once for the
    // tree and the scan.
    EXPECT_EQ(platform.files.listed, (QList<QByteArray>{"/data", "/home"}));
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/home"));
    EXPECT_EQ(w.LastScannedDir, QByteArray("/home"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("2 Mb 2 Files")); // 2.5 MiB: to the even 2
    EXPECT_EQ(w.DriveComboBox1->drive(), QChar(u'c')); // the window's own selector stays
    EXPECT_EQ(w.StringGrid1->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(w.StringGrid1->font().pointSize(), 11);
    EXPECT_EQ(w.StringGrid1->palette().color(QPalette::Text), QColor(Qt::red));

    // Back on C in the main window: the next activation follows, and rescans.
    m_mainDrive = u'C';
    const int listings = platform.files.listings;
    w.FormActivate();
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/data"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 4 Files"));
    EXPECT_EQ(w.DriveComboBox1->drive(), QChar(u'c'));
    // The directory change's scan, whose folders the tree takes, and the
    // activation's own scan.
    EXPECT_EQ(platform.files.listings, listings + 2);

    // The window's own selector moves the tree; a drive that is not ready is refused.
    w.DriveComboBox1->setDrive(u'd');
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/home"));
    platform.driveSource.add('E', "/mnt/gone", -1, -1);
    w.DriveComboBox1->refresh();
    w.DriveComboBox1->setDrive(u'e');
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/home"));
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("Input/output error: drive E: is not ready")});
}

TEST_F(DirWindow, ARestoreFromTheTaskBarRereadsNothing)
{
    // Each opening scans; a window minimised and restored was never closed.
    TFmDir &w = open();
    w.show();
    QCoreApplication::processEvents(); // the opening's activation
    ASSERT_EQ(w.LastScannedDir, QByteArray("/data"));
    w.DriveComboBox1->setDrive(u'd');
    ASSERT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/home"));
    const int listings = platform.files.listings;
    w.showMinimized();
    w.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.files.listings, listings);
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/home"));
    EXPECT_EQ(w.LastScannedDir, QByteArray("/home"));
    EXPECT_EQ(w.DriveComboBox1->drive(), u'd');

    w.hide(); // closed and opened again: a new scan
    w.show();
    QCoreApplication::processEvents();
    EXPECT_GT(platform.files.listings, listings);
}

TEST_F(DirWindow, ResizingFitsTheListsAndThePanel)
{
    TFmDir &w = open();
    w.show();
    w.setOuterSize({500, 320});
    EXPECT_EQ(w.outerSize(), QSize(500, 320));
    EXPECT_EQ(w.Panel1->width(), 460);
    EXPECT_EQ(w.StringGrid1->size(), QSize(460, 320 - 46 - 80));
    EXPECT_EQ(w.DirectoryListBox1->size(), QSize(460, 320 - 46 - 80));
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 230);
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 184);
    EXPECT_EQ(w.Label1->y(), 258);
    // Half of an odd width goes to the even neighbour.
    w.setOuterSize({487, 320});
    EXPECT_EQ(w.StringGrid1->width(), 447);
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 224);
}

// Another order reads the folder again: the rows on view stay until the
// new ones are ready.
TEST_F(DirWindow, AResortNeverShowsAnEmptyGrid)
{
    for (int i = 0; i < 200; ++i)
        platform.files.add("/data", "many" + QByteArray::number(i), i);
    TFmDir &w = open();
    w.show();
    QCoreApplication::processEvents();
    w.Display1->actions().value(1)->trigger(); // the file list
    ASSERT_EQ(w.DirFileCount, 204);
    const QString totals = w.Panel1->text();
    platform.files.entryMicroseconds = 2000;
    int samples = 0, blank = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++samples;
        const QStringList names = column(*w.StringGrid1, 0);
        blank += names.isEmpty() || names.value(0).trimmed().isEmpty();
    });
    probe.start(10);
    w.FileSize1->trigger();
    probe.stop();
    EXPECT_GT(samples, 10);
    EXPECT_EQ(blank, 0) << "the grid was empty in " << blank << " of " << samples << " looks";
    EXPECT_EQ(w.DirFileCount, 204);
    EXPECT_EQ(w.Panel1->text(), totals); // a sort command leaves the panel as it was
}

TEST_F(DirWindow, FontCommands)
{
    TFmDir &w = open(u'c', ListFont{0, 9, QStringLiteral("Arial")});
    QList<std::pair<TColor, int>> kept;
    QObject::connect(&w, &TFmDir::listFontChosen, [&kept](TColor color, int points) { kept.append({color, points}); });
    FontChoice big;
    big.font = QFont(QStringLiteral("Liberation Mono"), 12);
    big.color = 0x00FF00;
    desktop.fontAnswers = {std::nullopt, big, big};
    w.Files3->trigger(); // cancelled
    EXPECT_TRUE(kept.isEmpty());
    ASSERT_EQ(desktop.fontStarts.size(), 1);
    EXPECT_EQ(desktop.fontStarts[0].font.pointSize(), 9);
    w.Files3->trigger();
    EXPECT_EQ(w.StringGrid1->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(kept, (QList<std::pair<TColor, int>>{{0x00FF00, 12}}));
    w.Directories3->trigger(); // the tree's font is not kept
    EXPECT_EQ(w.DirectoryListBox1->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(kept.size(), 1);
}

TEST_F(DirWindow, TheRealWalkerOnATemporaryDirectory)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path());
    auto write = [&](const QByteArray &name, int size) {
        const int fd = ::open((path + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, QByteArray(size, 'x').constData(), size_t(size)), size);
        ::close(fd);
    };
    write("a.txt", 100);
    write("B.txt", 200);
    write(".hidden", 300);           // hidden files count
    write("caf\xe9.bin", 7);         // a name that is not UTF-8
    ASSERT_EQ(::symlink("a.txt", (path + "/link").constData()), 0); // its own size: 5
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    write("sub/deep", 4096);          // not counted
    LinuxFileSystem real;
    platform.files.real = &real;
    platform.driveSource.setCurrentDirectory(path);

    TFmDir &w = open();
    w.FormActivate();
    EXPECT_EQ(w.DirFileCount, 5);
    EXPECT_EQ(w.DirTotal, 612);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("0 Mb 5 Files"));
    w.Bytes1->trigger();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("612 bytes"));
    EXPECT_EQ(column(*w.StringGrid1, 0).mid(0, 3), (QStringList{".hidden", "b.txt", "a.txt"}));
    QList<QByteArray> names;
    for (int row = 0; row < w.StringGrid1->RowCount(); ++row)
        names << w.StringGrid1->rows().fileName(row);
    EXPECT_TRUE(names.contains("caf\xe9.bin"));
    EXPECT_TRUE(names.contains("link"));

    // A directory that cannot be read counts nothing.
    w.ScanDirectory(path + "/missing");
    EXPECT_EQ(w.DirFileCount, 0);
    EXPECT_EQ(w.DirTotal, 0);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Directory " + path + "/missing"));
    ::unlink((path + "/caf\xe9.bin").constData()); // a name QTemporaryDir cannot remove

    // One whose names may be read but not its files (chmod 444) shows no
    // size, counts nothing, and says it could not be read, as the file
    // search counts it unreadable.
    ASSERT_EQ(::chmod(path.constData(), 0755), 0);
    ASSERT_EQ(::chmod((path + "/sub").constData(), 0444), 0);
    desktop.errors.clear();
    const int previous = ::setfsuid(65534); // as another user: permissions count even for root
    w.ScanDirectory(path + "/sub");
    ::setfsuid(previous);
    ::chmod((path + "/sub").constData(), 0755);
    EXPECT_EQ(w.DirFileCount, 0);
    EXPECT_EQ(w.DirTotal, 0);
    EXPECT_EQ(desktop.errors, QStringList{QString::fromUtf8(path + "/sub: Permission denied")});
    EXPECT_EQ(w.StringGrid1->Cells(1, 0).trimmed(), QString());
}

TEST_F(DirWindow, TheKeyboardAloneTrashesAFileAndClosesTheWindow)
{
    TFmDir &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QCoreApplication::processEvents(); // the opening's scan
    w.Files1Click();
    w.StringGrid1->setFocus();
    QTest::keyClick(w.StringGrid1, Qt::Key_Down); // from beta.txt to gamma
    desktop.askAnswers = {true};
    QTest::keyClick(w.StringGrid1, Qt::Key_Delete); // asks what a click asks, and does the same
    EXPECT_EQ(desktop.questions, QStringList{QStringLiteral("Do you want to send \"/data/gamma\" to the trash?")});
    EXPECT_EQ(platform.trashCan.moved, QList<QByteArray>{"/data/gamma"});
    EXPECT_EQ(w.StringGrid1->Cells(0, 1), QStringLiteral("Deleted "));
    // The keyboard is back on the row it came from, answered either way.
    EXPECT_TRUE(w.StringGrid1->hasFocus());
    EXPECT_EQ(w.StringGrid1->currentIndex().row(), 1);
    QTest::keyClick(w.StringGrid1, Qt::Key_Up);
    desktop.askAnswers = {false};
    QTest::keyClick(w.StringGrid1, Qt::Key_Delete);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Unable to delete file beta.txt"));
    EXPECT_TRUE(w.StringGrid1->hasFocus());
    EXPECT_EQ(w.StringGrid1->currentIndex().row(), 0);

    QTest::keyClick(w.StringGrid1, Qt::Key_Escape); // nothing to cancel: the window closes
    EXPECT_FALSE(w.isVisible());
}

TEST_F(DirWindow, AClickSendsTheRowsFileToTheTrash)
{
    TFmDir &w = open();
    w.FormActivate(); // by size, descending: beta.txt, gamma, alpha.c, .hidden
    // The program's current directory moves on; the file is looked for where it was scanned.
    platform.driveSource.setCurrentDirectory("/home");

    w.StringGrid1SelectCell(0, 1);
    desktop.askAnswers = {false};
    w.StringGrid1Click(); // declined
    EXPECT_EQ(desktop.questions, QStringList{QStringLiteral("Do you want to send \"/data/gamma\" to the trash?")});
    EXPECT_TRUE(platform.trashCan.moved.isEmpty());
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Unable to delete file gamma"));
    EXPECT_EQ(w.Panel1->font().pointSize(), 10);
    EXPECT_EQ(w.StringGrid1->Cells(0, 1), QStringLiteral("gamma"));

    w.StringGrid1SelectCell(0, 0);
    desktop.askAnswers = {true};
    w.StringGrid1Click(); // confirmed: the raw name, not the text shown
    EXPECT_EQ(platform.trashCan.moved, QList<QByteArray>{"/data/Beta.TXT"});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("File Sent to the recycle bin "));
    EXPECT_EQ(w.StringGrid1->Cells(0, 0), QStringLiteral("Deleted "));
    EXPECT_EQ(w.StringGrid1->Cells(1, 0), QStringLiteral(" "));
    EXPECT_EQ(w.StringGrid1->Cells(2, 0), QStringLiteral("1"));
    EXPECT_TRUE(w.StringGrid1->isEnabled());
    EXPECT_EQ(w.DirFileCount, 4); // the totals stay

    // A deleted row, a blank row and a file gone meanwhile: nothing at all.
    desktop.askAnswers = {true, true, true};
    w.Panel1->setText(QStringLiteral("as it was"));
    w.StringGrid1Click();
    platform.files.remove("/data/alpha.c");
    w.StringGrid1SelectCell(0, 2);
    w.StringGrid1Click();
    w.StringGrid1->setRowCount(6);
    w.StringGrid1SelectCell(0, 5);
    w.StringGrid1Click();
    EXPECT_EQ(desktop.questions.size(), 2);
    EXPECT_EQ(platform.trashCan.moved.size(), 1);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("as it was"));
    EXPECT_EQ(w.StringGrid1->Cells(0, 2), QStringLiteral("alpha.c"));

    // The trash refuses: the user is told why, and the file stays.
    platform.trashCan.refusal = QStringLiteral("the trash folder /data/.Trash-0 belongs to another user");
    w.StringGrid1SelectCell(0, 3);
    desktop.askAnswers = {true};
    w.StringGrid1Click();
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral(
        "/data/.hidden stays where it is: the trash folder /data/.Trash-0 belongs to another user")});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Unable to delete file .hidden"));
    EXPECT_EQ(w.StringGrid1->Cells(0, 3), QStringLiteral(".hidden"));
}

TEST_F(DirWindow, APicture)
{
    TFmDir &w = open();
    w.FormActivate();
    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    const QImage tree = w.grab().toImage();
    EXPECT_TRUE(tree.save(QStringLiteral(ORVO_PICTURES_DIR "/directory-window-tree.png")));
    w.Files1Click();
    const QImage files = w.grab().toImage();
    EXPECT_TRUE(files.save(QStringLiteral(ORVO_PICTURES_DIR "/directory-window-files.png")));

    // What the pictures show: the status panel's yellow text on black, and
    // in the list's place the tree, then the files.
    const auto count = [](const QImage &image, const QRect &area, auto wanted) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += wanted(image.pixelColor(x, y));
        return n;
    };
    const QRect panel(w.Panel1->mapTo(&w, QPoint(3, 3)), w.Panel1->size() - QSize(6, 6));
    const auto black = [](QColor c) { return c == QColor(Qt::black); };
    const auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
    for (const QImage *picture : {&tree, &files}) {
        EXPECT_GT(count(*picture, panel, black), panel.width() * panel.height() / 2);
        EXPECT_GT(count(*picture, panel, yellow), 20);
    }
    const QRect list(w.StringGrid1->mapTo(&w, QPoint(0, 0)), w.StringGrid1->size());
    EXPECT_NE(tree.copy(list), files.copy(list));
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    EXPECT_GT(count(tree, list, dark), 50);  // folder names
    EXPECT_GT(count(files, list, dark), 50); // file names and sizes
}


#include "storage/TfmFiles.h"

#include "storage/RecycleBin.h"
#include "system/HungWork.h"
#include "system/Threads.h"

#include "support/AddressSpaceLimit.h"
#include "support/FailingMemory.h"
#include "support/FakePlatform.h"
#include "system/BigVector.h"
#include "support/ScriptedDesktop.h"
#include "support/WidgetReading.h"
#include "ui/BevelPanel.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QAccessible>
#include <QFile>
#include <QAccessibleTableCellInterface>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// /data with config.sys, Config2.SYS, autoexec.bat, a hidden file, a
// sub-folder with more and a hidden folder whose files are never found.
class FilesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeFileSystem &fs = platform.files;
        fs.addDirectory("/", "data");
        fs.add("/data", "config.sys", 300);
        fs.add("/data", "Config2.SYS", 100);
        fs.addDirectory("/data", "sub");
        fs.add("/data", "autoexec.bat", 2000000);
        fs.add("/data", ".profile", 10);
        fs.addDirectory("/data", ".cache");
        fs.add("/data/.cache", "hidden.sys", 5);
        fs.add("/data/sub", "deep.sys", 50);
        fs.add("/data/sub", "notes.txt", 1048576);
        platform.driveSource.setCurrentDirectory("/data");
    }

    TfmFiles &open(ListFont font = {})
    {
        form = std::make_unique<TfmFiles>(platform, desktop, u'c', font);
        return *form;
    }

    TfmFiles &search(const QString &mask)
    {
        form->Edit1->setText(mask);
        form->Button1Click();
        return *form;
    }

    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TfmFiles> form;
};

} // namespace

// A total of exactly two and a half megabytes goes to the even neighbour,
// three and a half too.
TEST_F(FilesWindow, AHalfMegabyteOfTotalRoundsToEven)
{
    platform.files.add("/data", "half.img", 2621440);
    TfmFiles &w = open();
    search(QStringLiteral("*.img"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 2 Mb"));
    platform.files.add("/data", "one.img", 1048576);
    search(QStringLiteral("*.img"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 4 Mb"));
}

TEST_F(FilesWindow, LayoutAndMenus)
{
    TfmFiles &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvo Search by Filename or Extension"));
    EXPECT_EQ(w.outerSize(), QSize(592, 362));
    EXPECT_EQ(w.Panel1->geometry(), QRect(176, 8, 273, 33));
    EXPECT_TRUE(w.Panel1->text().isEmpty());
    EXPECT_EQ(w.DriveComboBox1->pos(), QPoint(8, 48));
    EXPECT_EQ(w.DirectoryListBox1->geometry(), QRect(8, 72, 145, 65));
    EXPECT_EQ(w.Button1->text(), QStringLiteral("Begin Search"));
    EXPECT_EQ(w.Button1->geometry(), QRect(344, 96, 137, 33));
    EXPECT_EQ(w.Edit1->geometry(), QRect(192, 112, 121, 21));
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Enter a Dos type file mask for example *.* for all files;  con*.sys for "
                                               "config.sys and config2.sys; default is *.*"));
    EXPECT_TRUE(w.Label1->wordWrap());
    EXPECT_EQ(w.StringGrid1->pos(), QPoint(8, 144));
    EXPECT_EQ(w.StringGrid1->RowCount(), 5);
    EXPECT_EQ(w.StringGrid1->model()->columnCount(), 4);
    EXPECT_EQ(w.StringGrid1->rowHeight(3), 23);
    EXPECT_EQ(w.StringGrid1->rowHeight(4), 24);
    EXPECT_EQ(w.Timer1->interval(), 6000);
    EXPECT_TRUE(w.Timer1->isActive());
    // The resize rule at the design width of 592: the grid 552 wide.
    EXPECT_EQ(w.StringGrid1->width(), 552);
    w.FormResize();
    EXPECT_EQ(w.StringGrid1->columnWidth(0), 325); // 552 / 1.7 = 324.7
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 138);
    EXPECT_EQ(w.StringGrid1->columnWidth(2), 92);

    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Sort", "Sort Order", "Font"}));
    EXPECT_EQ(w.Font1->menu(), nullptr);
    QStringList sortItems;
    for (QAction *a : w.Sort1->actions())
        sortItems << a->text();
    EXPECT_EQ(sortItems, (QStringList{"File Path+Name", "File Size", "File Name", "File Extension", "File Path"}));
    EXPECT_TRUE(checked(w.Sort1).isEmpty());
    EXPECT_EQ(checked(w.SortOrder1), QStringList{"Z..A Descending"});
}

TEST_F(FilesWindow, ASearchListsSortsAndTotals)
{
    TfmFiles &w = open();
    EXPECT_EQ(w.DirectoryListBox1->Directory(), QByteArray("/data"));
    search(QStringLiteral("con*.sys"));
    // The blank row and two files, by size descending: the blank row last.
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"/data/config.sys", "/data/config2.sys", " "}));
    EXPECT_EQ(column(*w.StringGrid1, 1), (QStringList{"         300", "         100", " "}));
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(w.FilesTotal, 400);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 0 Mb"));
    EXPECT_EQ(w.Progress->text(), QStringLiteral("2 files found"));
    EXPECT_FALSE(w.SearchBusy());
    EXPECT_TRUE(w.Button1->isEnabled());

    // An empty mask finds every file, hidden ones too, but nothing in a hidden folder.
    search(QString());
    EXPECT_EQ(column(*w.StringGrid1, 0),
              (QStringList{"/data/autoexec.bat", "/data/sub/notes.txt", "/data/config.sys", "/data/config2.sys",
                           "/data/sub/deep.sys", "/data/.profile", " "}));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 3 Mb")); // 3,098,936 bytes = 2.96 MiB
    EXPECT_EQ(w.StringGrid1->rows().fileName(3), QByteArray("/data/Config2.SYS")); // the raw bytes stay

    // A mask with a folder in it: what it finds counts as lying in the searched folder.
    search(QStringLiteral("sub/*.TXT"));
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"/data/notes.txt", " "}));

    // Nothing found: the one blank row.
    search(QStringLiteral("*.none"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 1);
    EXPECT_EQ(column(*w.StringGrid1, 0), QStringList{" "});
    EXPECT_EQ(column(*w.StringGrid1, 2), QStringList{"0"});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 0 Mb"));
    EXPECT_EQ(w.Progress->text(), QStringLiteral("0 files found"));

    // A start folder that cannot be read.
    platform.files.errors["/data"] = EACCES;
    search(QString());
    EXPECT_EQ(w.StringGrid1->RowCount(), 1);
    EXPECT_EQ(w.Progress->text(), QStringLiteral("0 files found, 1 folder unreadable"));
}

TEST_F(FilesWindow, SortCommandsAndTheirMarks)
{
    TfmFiles &w = open();
    search(QStringLiteral("*.sys"));
    // Before any sort item, the order commands sort by the full path.
    w.AZAscending1->trigger();
    EXPECT_EQ(checked(w.SortOrder1), QStringList{"A..Z Ascending"});
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{" ", "/data/config.sys", "/data/config2.sys", "/data/sub/deep.sys"}));
    EXPECT_TRUE(checked(w.Sort1).isEmpty());

    w.FilePath1->trigger();
    w.FileExtension1->trigger();
    EXPECT_EQ(checked(w.Sort1), QStringList{"File Extension"});
    w.FileName2->trigger();
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{" ", "/data/config.sys", "/data/config2.sys", "/data/sub/deep.sys"}));
    w.ZADescending1->trigger(); // by the name part, descending
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"/data/sub/deep.sys", "/data/config2.sys", "/data/config.sys", " "}));
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"0", "1", "2", "3"}));
    w.FileSize1->trigger();
    EXPECT_EQ(column(*w.StringGrid1, 1), (QStringList{"         300", "         100", "          50", " "}));

    // A search leaves the menu as it was and always sorts by size, descending.
    w.FileName2->trigger();
    w.AZAscending1->trigger();
    search(QStringLiteral("*.sys"));
    EXPECT_EQ(checked(w.Sort1), QStringList{"File Name"});
    EXPECT_EQ(checked(w.SortOrder1), QStringList{"A..Z Ascending"});
    EXPECT_EQ(column(*w.StringGrid1, 1), (QStringList{"         300", "         100", "          50", " "}));
}

TEST_F(FilesWindow, EscapeCancelsASearchOrASortAndNothingElse)
{
    TfmFiles &w = open();
    // Idle: nothing happens, and the next search is not affected.
    QTest::keyClick(w.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(w.CancelRequested());
    search(QStringLiteral("*.sys"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 4);
    EXPECT_TRUE(desktop.messages.isEmpty());

    // A walk held up by a drive: Escape from any control stops it.
    platform.files.close();
    QTimer::singleShot(150, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
    search(QString());
    platform.files.open();
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Orvo File Seach Cancelled")});
    EXPECT_FALSE(w.CancelRequested());
    EXPECT_FALSE(w.SearchBusy());
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 0 Mb")); // the steps after the walk still ran

    // Escape as the sort begins: its message, and the rows where they stood.
    search(QStringLiteral("*.sys"));
    desktop.messages.clear();
    const QStringList before = column(*w.StringGrid1, 0);
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
    w.FileName1->trigger();
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Orvo File Sort has been Cancelled")});
    EXPECT_EQ(column(*w.StringGrid1, 0), before);
    EXPECT_FALSE(w.CancelRequested());
    EXPECT_FALSE(w.SearchBusy());
}

TEST_F(FilesWindow, AHungDriveHoldsOneWalkHoweverOftenItIsSearched)
{
    TfmFiles &w = open();
    platform.files.hang();
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTimer::singleShot(50, &w, [&w] { QTest::keyClick(w.StringGrid1, Qt::Key_Escape); });
        search(QStringLiteral("*.sys"));
        EXPECT_FALSE(w.SearchBusy());
        // No thread is asked for after the first walk: any would be refused.
        Threads::refuseNext(1);
    }
    Threads::refuseNext(0);
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(HungWork::stuck(), 1);
    EXPECT_EQ(HungWork::waiting(), 0);

    // The drive answers: the stuck walk ends, and the next search runs.
    platform.files.open();
    for (int i = 0; i < 200 && HungWork::stuck() > 0; ++i)
        QThread::msleep(10);
    search(QStringLiteral("*.sys"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 4);
}

TEST_F(FilesWindow, FontAndTheStoredHolders)
{
    TfmFiles &w = open(ListFont{0x0000FF, 9, QStringLiteral("Arial")});
    EXPECT_EQ(w.StringGrid1->font().pointSize(), 9);
    EXPECT_EQ(w.StringGrid1->palette().color(QPalette::Text), QColor(Qt::red));
    QList<std::pair<TColor, int>> kept;
    QObject::connect(&w, &TfmFiles::listFontChosen, [&kept](TColor color, int points) { kept.append({color, points}); });
    FontChoice big;
    big.font = QFont(QStringLiteral("Liberation Mono"), 12);
    big.color = 0x00FF00;
    desktop.fontAnswers = {std::nullopt, big, std::nullopt};
    w.Font1->trigger(); // cancelled: the holders still get the dialog's font
    EXPECT_EQ(w.StringGrid1->font().pointSize(), 9);
    w.Font1->trigger();
    EXPECT_EQ(w.StringGrid1->font().family(), QStringLiteral("Liberation Mono"));
    w.Font1->trigger();
    EXPECT_EQ(kept, (QList<std::pair<TColor, int>>{{0x0000FF, 9}, {0x00FF00, 12}, {0x00FF00, 12}}));
}

TEST_F(FilesWindow, AClickSendsTheRowsFileToTheTrash)
{
    TfmFiles &w = open();
    search(QStringLiteral("con*.sys"));
    w.StringGrid1SelectCell(0, 1);
    desktop.askAnswers = {true};
    w.StringGrid1Click();
    EXPECT_EQ(platform.trashCan.moved, QList<QByteArray>{"/data/Config2.SYS"});
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("File Sent to the recycle bin "));
    EXPECT_EQ(column(*w.StringGrid1, 0), (QStringList{"/data/config.sys", "Deleted ", " "}));
    EXPECT_EQ(column(*w.StringGrid1, 2), (QStringList{"0", "1", "2"}));
    w.StringGrid1SelectCell(0, 2); // the blank row: nothing
    w.StringGrid1Click();
    EXPECT_EQ(desktop.questions.size(), 1);

    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/file-search-window.png")));
}

TEST_F(FilesWindow, AMaskWithAFolderPartTrashesTheFileFound)
{
    // /data/sub/notes.txt is found by "sub/*.txt" and shown as /data/notes.txt;
    // a different /data/notes.txt lies where the row seems to point.
    platform.files.add("/data", "notes.txt", 7);
    TfmFiles &w = open();
    search(QStringLiteral("sub/*.txt"));
    ASSERT_EQ(column(*w.StringGrid1, 0), (QStringList{"/data/notes.txt", " "}));
    EXPECT_EQ(column(*w.StringGrid1, 1)[0], QStringLiteral("     1048576")); // the size of the file found
    w.StringGrid1SelectCell(0, 0);
    desktop.askAnswers = {true};
    w.StringGrid1Click();
    EXPECT_EQ(desktop.questions, QStringList{RecycleBin::question("/data/sub/notes.txt")});
    EXPECT_EQ(platform.trashCan.moved, QList<QByteArray>{"/data/sub/notes.txt"});
    EXPECT_TRUE(platform.files.fileExists("/data/notes.txt"));
}

TEST_F(FilesWindow, AMaskThatLeavesTheFolderFindsNothing)
{
    platform.files.addDirectory("/", "elsewhere");
    platform.files.add("/elsewhere", "secret.log", 1);
    TfmFiles &w = open();
    for (const QString &mask : {QStringLiteral("../elsewhere/*.log"), QStringLiteral("/elsewhere/*.log"),
                                QStringLiteral("sub/../../elsewhere/*.log")}) {
        desktop.messages.clear();
        search(mask);
        EXPECT_EQ(desktop.messages.size(), 1) << mask.toStdString();
        EXPECT_EQ(desktop.messages.value(0), QStringLiteral("The mask must stay inside the folder searched: ") + mask);
        EXPECT_EQ(column(*w.StringGrid1, 0), QStringList{" "}) << mask.toStdString();
        EXPECT_TRUE(w.Button1->isEnabled());
    }
}

TEST_F(FilesWindow, OnlyAMoveKnownToSucceedMarksTheRow)
{
    TfmFiles &w = open();
    search(QStringLiteral("con*.sys"));
    w.StringGrid1SelectCell(0, 0);
    // The file vanishes while the question is up; the trash says so.
    desktop.whileAsked = [this] {
        platform.files.remove("/data/config.sys");
        platform.trashCan.refusal = QStringLiteral("No such file or directory");
    };
    desktop.askAnswers = {true};
    w.StringGrid1Click();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Unable to delete file /data/config.sys"));
    EXPECT_EQ(column(*w.StringGrid1, 0)[0], QStringLiteral("/data/config.sys"));
    EXPECT_EQ(desktop.errors.size(), 1);

    // The move is given the identity the row was listed with.
    desktop.whileAsked = {};
    platform.trashCan.refusal.reset();
    w.StringGrid1SelectCell(0, 1);
    desktop.askAnswers = {true};
    w.StringGrid1Click();
    ASSERT_EQ(platform.trashCan.identities.size(), 2);
    EXPECT_EQ(platform.trashCan.identities[1], w.StringGrid1->rows().identity(1));
}

TEST_F(FilesWindow, ResizedTheColumnsRoundHalvesToEvenAndTheGridStaysInside)
{
    TfmFiles &w = open();
    const struct { int outerWidth, column0, column1, column2; } cases[] = {
        {590, 324, 138, 92},  // 550: 323.5 rounds to 324, 137.5 to 138, 91.67 to 92
        {594, 326, 138, 92},  // 554: 325.9, 138.5 goes down to the even 138, 92.33
        {595, 326, 139, 92},  // 555: 138.75, 92.5 goes down to the even 92
        {601, 330, 140, 94},  // 561: 330.0, 140.25, 93.5 goes up to the even 94
    };
    for (const auto &c : cases) {
        w.setOuterSize({c.outerWidth, 362});
        w.FormResize();
        EXPECT_EQ(w.StringGrid1->width(), c.outerWidth - 40) << c.outerWidth;
        EXPECT_EQ(w.StringGrid1->columnWidth(0), c.column0) << c.outerWidth;
        EXPECT_EQ(w.StringGrid1->columnWidth(1), c.column1) << c.outerWidth;
        EXPECT_EQ(w.StringGrid1->columnWidth(2), c.column2) << c.outerWidth;
    }

    // The grid's 185 pixels would reach past the client area: its horizontal
    // scroll bar and last row would be hidden.
    w.setOuterSize(TfmFiles::DesignOuterSize);
    w.FormResize();
    EXPECT_EQ(w.StringGrid1->geometry().bottom(), w.centralWidget()->height() - 1);
    w.setOuterSize({592, 600});
    w.FormResize();
    EXPECT_EQ(w.StringGrid1->height(), TfmFiles::GridHeight);
}

// A search of many folders, read over a few batches: its finds reach the
// grid in many parts, between the batches too, and each is listed once, in
// size order.
TEST_F(FilesWindow, AHundredThousandFindsAreEachListedOnce)
{
    constexpr int Files = 100'000, Folders = 100;
    for (int folder = 0; folder < Folders; ++folder) {
        const QByteArray name = "many" + QByteArray::number(folder);
        platform.files.addDirectory("/data", name);
        for (int i = folder; i < Files; i += Folders)
            platform.files.add("/data/" + name, "f" + QByteArray::number(i), (i * 7919) % Files);
    }
    platform.files.folderMicroseconds = 2000;
    TfmFiles &w = open();
    search(QStringLiteral("f*"));
    ASSERT_EQ(w.StringGrid1->RowCount(), Files + 1);
    EXPECT_EQ(w.Progress->text(), QStringLiteral("%1 files found").arg(Files));
    // 7919 is prime to the count: every size from 0 to Files - 1 once.
    EXPECT_EQ(w.FilesTotal, std::int64_t(Files) * (Files - 1) / 2);
    QSet<QString> names;
    for (int row = 0; row < Files; ++row) {
        names.insert(w.StringGrid1->Cells(0, row));
        ASSERT_EQ(w.StringGrid1->Cells(1, row).trimmed().toInt(), Files - 1 - row) << row;
    }
    EXPECT_EQ(names.size(), Files);
}

// After a search the keyboard is where the user goes on: on the files found,
// from the first; with none found, on the mask again. The mask is described
// by the instruction beside it.
TEST_F(FilesWindow, ASearchLeavesTheKeyboardOnWhatItFound)
{
    TfmFiles &w = open();
    EXPECT_EQ(w.Edit1->accessibleDescription(), w.Label1->text());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    search(QStringLiteral("*.sys"));
    EXPECT_TRUE(w.StringGrid1->hasFocus());
    EXPECT_EQ(w.StringGrid1->currentIndex(), w.StringGrid1->model()->index(0, 0));
    w.Edit1->setFocus();
    search(QStringLiteral("*.none"));
    EXPECT_TRUE(w.Edit1->hasFocus());
    // A sort by the menu keeps it where it was.
    w.StringGrid1->setFocus();
    w.FileName2->trigger();
    EXPECT_TRUE(w.StringGrid1->hasFocus());
}

// A sort without memory says the order the rows stay in: as found, when the
// search's own sort could not run; else the order they had.
TEST_F(FilesWindow, ASortWithoutMemorySaysTheOrderTheRowsStayIn)
{
    for (int i = 0; i < 200'000; ++i)
        platform.files.add("/data/sub", "many" + QByteArray::number(i), (i * 7919) % 200'000);
    TfmFiles &w = open();
    search(QStringLiteral("many*"));
    ASSERT_TRUE(desktop.messages.isEmpty()) << qPrintable(desktop.messages.join(u'|'));
    const QString first = w.StringGrid1->Cells(0, 0), last = w.StringGrid1->Cells(0, 199'999);
    {
        BigMemory::settle();
        const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (1ull << 20));
        if (!limit.applied())
            GTEST_SKIP() << "the address space cannot be capped here";
        w.FileName2->trigger();
    }
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Memory ran out: the files stay in their previous order")});
    EXPECT_EQ(w.StringGrid1->Cells(0, 0), first); // by size, as the search left them
    EXPECT_EQ(w.StringGrid1->Cells(0, 199'999), last);

    // A search whose own sort finds no memory leaves them as found: somewhere
    // between too little for the search and enough for both, the sort alone
    // runs out.
    bool sortAloneRanOut = false;
    for (unsigned long long spare = 4ull << 20; spare <= (64ull << 20) && !sortAloneRanOut; spare += 1ull << 20) {
        desktop.messages.clear();
        {
            BigMemory::settle();
            const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + spare);
            search(QStringLiteral("many*"));
        }
        EXPECT_FALSE(desktop.messages.contains(QStringLiteral("Memory ran out: the files stay in their previous order")));
        sortAloneRanOut = desktop.messages == QStringList{QStringLiteral("Memory ran out: the files stay in the order they were read")};
    }
    EXPECT_TRUE(sortAloneRanOut);
}

TEST_F(FilesWindow, TheRunningCountIsNeverCut)
{
    platform.files.addDirectory("/data", "locked");
    platform.files.errors["/data/sub"] = EACCES;
    platform.files.errors["/data/locked"] = EACCES;
    TfmFiles &w = open();
    search(QString());
    EXPECT_EQ(w.Progress->text(), QStringLiteral("4 files found, 2 folders unreadable"));
    EXPECT_GE(w.Progress->width(), w.Progress->sizeHint().width());
    EXPECT_LE(w.Progress->geometry().right(), w.centralWidget()->width() - 1);
}

TEST_F(FilesWindow, TheKeyboardAlone)
{
    TfmFiles &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Enter in the mask searches, as "Begin Search" does.
    w.Edit1->setFocus();
    QTest::keyClicks(w.Edit1, QStringLiteral("*.sys"));
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->RowCount(), 4);
    EXPECT_EQ(w.Progress->text(), QStringLiteral("3 files found"));
    // Only Return searches: leaving the mask with another text in it does not.
    QTest::keyClicks(w.Edit1, QStringLiteral("x"));
    QTest::keyClick(w.Edit1, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), w.Edit1);
    EXPECT_EQ(w.Progress->text(), QStringLiteral("3 files found"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 4);
    w.Edit1->setText(QStringLiteral("*.sys"));

    // Tab goes round drive, folders, mask, button and results, and leaves the grid.
    const QList<QWidget *> order{w.DriveComboBox1, w.DirectoryListBox1, w.Edit1, w.Button1, w.StringGrid1};
    w.DriveComboBox1->setFocus();
    QList<QWidget *> seen{QApplication::focusWidget()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    EXPECT_EQ(seen, order + QList<QWidget *>{w.DriveComboBox1});
    QList<QWidget *> back;
    w.StringGrid1->setFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget());
    }
    EXPECT_EQ(back, order.mid(0, 4));

    // F10 opens the first menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_EQ(w.menuBar()->activeAction(), w.Sort1->menuAction());
    EXPECT_TRUE(w.Sort1->isVisible());
    w.Sort1->close();
}

TEST_F(FilesWindow, WhatAScreenReaderHears)
{
    TfmFiles &w = open();
    search(QStringLiteral("*.sys"));
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(w.StringGrid1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->text(QAccessible::Name), QStringLiteral("Files found"));
    ASSERT_NE(grid->tableInterface(), nullptr);
    QStringList columns;
    for (int c = 0; c < grid->tableInterface()->columnCount(); ++c)
        columns << grid->tableInterface()->columnDescription(c);
    EXPECT_EQ(columns, (QStringList{"Path", "Size", "Number", "Empty"}));
    // The cells read as the grid shows them.
    EXPECT_EQ(grid->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), w.StringGrid1->Cells(0, 0));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.DirectoryListBox1)->text(QAccessible::Name),
              QStringLiteral("Folders"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.DriveComboBox1)->text(QAccessible::Name),
              QStringLiteral("Drive"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.Edit1)->text(QAccessible::Name), QStringLiteral("File mask"));
}

TEST_F(FilesWindow, NoThreadToBeHadIsARefusalNotACrash)
{
    TfmFiles &w = open();
    search(QStringLiteral("con*.sys"));
    desktop.askAnswers = {true};
    w.StringGrid1SelectCell(0, 0);
    Threads::refuseNext(1);
    w.StringGrid1Click(); // no worker to look for the file
    EXPECT_EQ(column(*w.StringGrid1, 0)[0], QStringLiteral("/data/config.sys"));
    Threads::refuseNext(1);
    search(QStringLiteral("*.*")); // nor for the walk
    ASSERT_EQ(desktop.errors.size(), 2);
    EXPECT_FALSE(desktop.errors[0].isEmpty());
    EXPECT_FALSE(w.SearchBusy());
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_TRUE(w.StringGrid1->isEnabled());
    EXPECT_TRUE(platform.trashCan.moved.isEmpty());
    // With threads to be had again, all works as before.
    search(QStringLiteral("con*.sys"));
    EXPECT_EQ(w.StringGrid1->RowCount(), 3);
}

TEST_F(FilesWindow, MemoryThatRunsOutStopsTheSearchAsACancelDoes)
{
    TfmFiles &w = open();
    platform.files.memoryFor = 3;
    search(QString());
    platform.files.memoryFor = -1;
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Memory ran out: the search stopped, and lists the files found so far")});
    EXPECT_EQ(w.StringGrid1->RowCount(), 4); // the blank row and the three found
    EXPECT_EQ(w.Panel1->text(), QStringLiteral(" Total space 2 Mb")); // the total of what was found
    EXPECT_FALSE(w.SearchBusy());
    EXPECT_TRUE(w.Button1->isEnabled());
}

// Memory that runs out where the window adds the rows found, while the
// walk goes on, stops the search as a cancel does, and says so.
TEST_F(FilesWindow, MemoryThatRunsOutForTheRowsStopsTheSearchAndSaysSo)
{
    if (!FailingMemory::available())
        GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail";
    constexpr int Folders = 100, Files = 200 * Folders;
    for (int i = 0; i < Files; ++i) {
        const QByteArray folder = "many" + QByteArray::number(i % Folders);
        if (i < Folders)
            platform.files.addDirectory("/data", folder);
        platform.files.add("/data/" + folder, "found" + QByteArray::number(i), 1);
    }
    TfmFiles &w = open();
    platform.files.folderMicroseconds = 3000; // batches go in before the rows outgrow what is left
    {
        const FailingMemory failing(512 << 10);
        search(QStringLiteral("found*"));
    }
    platform.files.folderMicroseconds = 0;
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Memory ran out: the search stopped, and lists the files found so far")});
    EXPECT_GT(w.StringGrid1->RowCount(), 1);
    EXPECT_LT(w.StringGrid1->RowCount(), Files + 1);
    EXPECT_EQ(w.Progress->text(), QStringLiteral("%1 files found").arg(w.StringGrid1->RowCount() - 1));
    EXPECT_FALSE(w.SearchBusy());
    EXPECT_TRUE(w.Button1->isEnabled());
}

// Memory that runs out while found rows go into the grid, wherever it runs
// out (the grid's rows, or the view's own record of them), never leaves the
// view and the grid apart: the view has a row for every row of the grid,
// and is painted and scrolled to its end as ever.
TEST_F(FilesWindow, MemoryRunningOutNeverLeavesTheViewAndTheGridApart)
{
    constexpr int Files = 100'000;
    for (int i = 0; i < Files; ++i)
        platform.files.add("/data/sub", "found" + QByteArray::number(i), i);
    TfmFiles &w = open();
    w.resize(640, 480);
    int stopped = 0;
    for (unsigned long long spare = 8ull << 20; spare <= (14ull << 20); spare += 256ull << 10) {
        desktop.messages.clear();
        {
            BigMemory::settle();
            const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + spare);
            if (!limit.applied())
                GTEST_SKIP() << "the address space cannot be capped here";
            search(QStringLiteral("found*"));
        }
        stopped += !desktop.messages.isEmpty();
        ASSERT_EQ(w.StringGrid1->verticalHeader()->count(), w.StringGrid1->model()->rowCount())
            << "with " << (spare >> 10) << " KiB to spare";
        w.StringGrid1->scrollToBottom();
        w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(w.StringGrid1->model()->rowCount() - 1, 0));
        w.grab();
    }
    EXPECT_GT(stopped, 0) << "memory never ran out";
}

TEST_F(FilesWindow, FoldersUnreadForWantOfDescriptorsNameTheCause)
{
    platform.files.addDirectory("/data", "locked");
    platform.files.errors["/data/sub"] = EMFILE;
    platform.files.errors["/data/locked"] = EACCES;
    TfmFiles &w = open();
    search(QString());
    EXPECT_EQ(w.Progress->text(), QStringLiteral("4 files found, 2 folders unreadable"));
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("Too many open files: 2 folders could not be read")});
}

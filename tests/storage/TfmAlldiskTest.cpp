/*
 * Exercises the window that shows one gauge per drive: where the gauges stand, its height, its
 * caption of summed sizes, its colours and its font. Most tests fill a fake drive table, open the
 * window through the main window's menu handler and read the widgets back. The table must be
 * changed before open(), since the figures are taken when the window is opened and activated. The
 * window is opened repeatedly within a test, so several checks depend on what an earlier opening
 * left behind. The hung-drive test builds the window alone instead, over a real Linux drive source
 * fed a made-up mount table.
 */
#include "storage/TfmAlldisk.h"

#include "main/IniDocument.h"
#include "system/Numbers.h"
#include "main/TfmOrvo.h"
#include "support/FakePlatform.h"
#include "support/HangingFilesystem.h"
#include "support/ScriptedDesktop.h"
#include "system/linux/files/LinuxDriveSource.h"
#include "ui/BevelPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t MiB = 1048576;

// The main window with drives C to the given last letter, 1000 MiB each with
// 400 free, unless a test says otherwise.
class AllDisks : public ::testing::Test
{
protected:
    // Replaces the whole table, so a shorter list can follow a longer one within a test. With 'D'
    // it adds C at "/" and D at "/mnt/D", each 600 MiB used.
    void drivesUpTo(char last)
    {
        platform.driveSource.table.clear();
        platform.driveSource.sizes.clear();
        for (char letter = 'C'; letter <= last; ++letter)
            platform.driveSource.add(letter, letter == 'C' ? "/" : "/mnt/" + QByteArray(1, letter), 400 * MiB, 1000 * MiB);
    }

    // Builds the main window on the first call only; later calls reopen on the same one, so
    // settings made in between are kept. FormActivate() is called here by hand. The reference is
    // used across later open() calls, but must be taken afresh after main.reset().
    TfmAlldisk &open()
    {
        if (!main)
            main = std::make_unique<TfmOrvo>(platform, desktop);
        main->AllDisks1Click();
        main->fmAlldisk()->FormActivate();
        return *main->fmAlldisk();
    }

    // Gives one entry per gauge in PieGraf order, with "-" for a hidden one, so an index still
    // means the same gauge. isVisibleTo() asks whether the gauge would show if the window did, so
    // the window itself need not be on screen.
    QStringList shown(const TfmAlldisk &w)
    {
        QStringList captions;
        for (TPieGraf *gauge : w.PieGraf)
            captions << (gauge->isVisibleTo(&w) ? gauge->caption() : QStringLiteral("-"));
        return captions;
    }

    // Declared before main, as desktop is, so both outlive the main window that was built on them.
    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TfmOrvo> main;
};

} // namespace

TEST_F(AllDisks, TheGaugesInTheirPlaces)
{
    drivesUpTo('D');
    TfmAlldisk &w = open();
    EXPECT_EQ(desktop.modalWindows, QList<QWidget *>{&w});
    EXPECT_TRUE(main->AllDisks1->isEnabled());
    // An assertion that stops the test, because the lines below index up to 23.
    ASSERT_EQ(w.PieGraf.size(), 24u);
    // Six gauges to a row, 64 pixels apart across and 72 down: the sixth stands at 24 + 5 * 64 =
    // 344, and row three at 8 + 2 * 72 = 152.
    EXPECT_EQ(w.PieGraf[0]->geometry(), QRect(24, 8, 60, 60));
    EXPECT_EQ(w.PieGraf[5]->geometry(), QRect(344, 8, 60, 60));
    EXPECT_EQ(w.PieGraf[12]->geometry(), QRect(344, 152, 60, 60)); // row three runs right to left
    EXPECT_EQ(w.PieGraf[17]->geometry(), QRect(24, 152, 60, 60));
    EXPECT_EQ(w.PieGraf[23]->geometry(), QRect(344, 224, 60, 60));
    EXPECT_EQ(w.PieGraf[23]->objectName(), QStringLiteral("PieGraf24"));
    EXPECT_EQ(w.outerSize().width(), 438);
    QStringList items;
    for (QAction *a : w.Color1->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Free Space", "Used Space", "Text Font"}));

    // A gauge reads like the main window's to assistive technology.
    QAccessibleInterface *gauge = QAccessible::queryAccessibleInterface(w.PieGraf[1]);
    EXPECT_EQ(gauge->text(QAccessible::Name), QStringLiteral("Drive D"));
    EXPECT_EQ(gauge->text(QAccessible::Description), QStringLiteral("400 Free Mb / 1000 Mb Total"));
    // The value is the free share: 400 of 1000 MiB is 40.
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 40);
}

TEST_F(AllDisks, DrivesHeightsAndTheCaption)
{
    const struct { char last; int height; int shownCount; } cases[] = {
        {'D', 130, 2}, {'O', 268, 13}, {'T', 355, 18}, {'Z', 355, 24} /* 19 or more keep the last height */,
    };
    for (const auto &c : cases) {
        drivesUpTo(c.last);
        TfmAlldisk &w = open();
        EXPECT_EQ(w.outerSize().height(), c.height) << c.last;
        const QStringList captions = shown(w);
        EXPECT_EQ(captions.count(QStringLiteral("-")), 24 - c.shownCount) << c.last;
        EXPECT_EQ(captions[0], QStringLiteral("Drive C"));
        const std::int64_t n = c.shownCount;
        // Each drive adds 600 used and 1000 in all, so thirteen drives read "7800Mb /13000 Mb
        // used/total".
        EXPECT_EQ(w.windowTitle(), QStringLiteral("%1Mb /%2 Mb used/total").arg(600 * n).arg(1000 * n)) << c.last;
    }
    // Thirteen drives: O alone at the right end of row three.
    drivesUpTo('O');
    // Must come after the case with Z: that opening filled the gauges from P on, which is why the
    // hidden one below still has a caption.
    TfmAlldisk &w = open();
    EXPECT_EQ(w.PieGraf[12]->caption(), QStringLiteral("Drive O"));
    EXPECT_TRUE(w.PieGraf[12]->isVisibleTo(&w));
    EXPECT_FALSE(w.PieGraf[13]->isVisibleTo(&w));
    EXPECT_EQ(w.PieGraf[13]->caption(), QStringLiteral("Drive P")); // a hidden gauge keeps what it showed

    // The status panel of the main window is left at 12 points and CurrentDrive on the last drive.
    main->Bytes1Click();
    open();
    EXPECT_EQ(main->Panel1->font().pointSize(), 12);
    // Letters count from A = 1, so O is 79 - 64 = 15.
    EXPECT_EQ(main->CurrentDrive, 'O' - 64);
}

TEST_F(AllDisks, CaptionsOfNoDrivesLargeDrivesAndADriveThatGoes)
{
    platform.driveSource.table.clear();
    TfmAlldisk &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("0Mb /0 Mb used/total"));
    EXPECT_EQ(w.outerSize().height(), 130);
    EXPECT_EQ(shown(w).count(QStringLiteral("-")), 24);

    platform.driveSource.add('C', "/", 400 * MiB, 1000 * MiB);
    platform.driveSource.add('D', "/home", 100 * MiB, 500 * MiB);
    open();
    // C has 600 used and D 400, of 1000 and 500 in all.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("1000Mb /1500 Mb used/total"));

    // Forty terabytes are summed exactly.
    platform.driveSource.add('E', "/big", 30LL << 40, 40LL << 40);
    open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("%1Mb /%2 Mb used/total").arg(1000 + (10LL << 20)).arg(1500 + (40LL << 20)));

    // Listed, then unreadable: its gauge still shows, -1 enters the sums.
    platform.driveSource.later['D'] = {DriveSpace{100 * MiB, 500 * MiB}};
    platform.driveSource.sizes['D'] = DriveSpace{};
    open();
    EXPECT_TRUE(w.PieGraf[1]->isVisibleTo(&w));
    EXPECT_EQ(w.PieGraf[1]->toolTip(), QStringLiteral("Not found Drive D"));
    EXPECT_EQ(w.PieGraf[1]->percent(), 0);
    // The -1 of D enters both the free sum and the total, so it cancels in the used figure: 600 +
    // 10485760 = 10486360. The total is one byte short of a whole number of MiB and rounds back up
    // to 1000 + 41943040 = 41944040.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("%1Mb /%2 Mb used/total")
                                   .arg(Numbers::divRoundHalfEven((1000 + (40LL << 20)) * MiB - 1 - (400 * MiB + (30LL << 40) - 1), MiB))
                                   .arg(Numbers::divRoundHalfEven((1000 + (40LL << 20)) * MiB - 1, MiB)));
}

TEST_F(AllDisks, FreeIsNeverMoreThanAllNorUsedLessThanNone)
{
    // Free space is held to the total before anything is derived from it. In the second case 4 MiB
    // free of 3 counts as 3, so used is 0 and not -1, and the share stays at 100 percent.
    const struct { std::int64_t free, total; const char *title, *hint; int percent; } cases[] = {
        {0, 1000 * MiB, "1000Mb /1000 Mb used/total", "0 Free Mb / 1000 Mb Total", 0},       // full
        {4 * MiB, 3 * MiB, "0Mb /3 Mb used/total", "3 Free Mb / 3 Mb Total", 100},          // claims more free
        {1000 * MiB, 1000 * MiB, "0Mb /1000 Mb used/total", "1000 Free Mb / 1000 Mb Total", 100},
    };
    for (const auto &c : cases) {
        platform.driveSource.table.clear();
        platform.driveSource.add('C', "/", c.free, c.total);
        TfmAlldisk &w = open();
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(w.PieGraf[0]->toolTip(), QString::fromLatin1(c.hint));
        EXPECT_EQ(w.PieGraf[0]->percent(), c.percent);
    }
}

TEST_F(AllDisks, CentredAsItIsOnceItsDrivesAreCounted)
{
    // Two drives: 130 high, not the 371 it was made with. Not framed yet, it
    // is centred by the frame the main window got.
    desktop.screen = {1024, 768};
    main = std::make_unique<TfmOrvo>(platform, desktop);
    // The window system's frame can only be read once the main window has been shown.
    main->show();
    const QRect frame = main->frameGeometry(), client = main->geometry();
    // The frame's width on each side. QRect's right() and bottom() lie one pixel inside the true
    // edge, but on both rectangles, so the difference is exact.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    TfmAlldisk &w = open();
    ASSERT_EQ(w.outerSize(), QSize(438, 130));
    // Where the platform draws no frame the margins are null and the outer size is used as it is:
    // the window then stands at (1024 - 438) / 2 = 293 and (768 - 130) / 2 = 319.
    const QSize framed = margins.isNull() ? w.outerSize() : w.size().grownBy(margins);
    EXPECT_EQ(w.pos(), QPoint((1024 - framed.width()) / 2, (768 - framed.height()) / 2));
}

TEST(AllDisksHung, DrivesThatDoNotAnswerShareOneDeadline)
{
    QTemporaryDir proc;
    QDir().mkpath(proc.filePath(QStringLiteral("self")));
    QFile mountinfo(proc.filePath(QStringLiteral("self/mountinfo")));
    ASSERT_TRUE(mountinfo.open(QIODevice::WriteOnly));
    // Four mounts in the format of /proc/self/mountinfo. They take the letters C, D, E and F in
    // this order, so the two hung ones are D and E.
    mountinfo.write("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                    "2 1 0:50 / /hung1 rw - nfs server:/a rw\n"
                    "3 1 0:51 / /hung2 rw - nfs server:/b rw\n"
                    "4 1 8:2 / /fine rw - ext4 /dev/sda2 rw\n");
    // Closing flushes the buffered text, which the drive source would otherwise not find in the
    // file.
    mountinfo.close();
    HangingFilesystem fs;
    LinuxDriveSource drives(proc.path().toStdString(), "/nonexistent", fs.query(), 300ms);
    ScriptedDesktop desktop;
    TfmAlldisk::MainWindow lent;
    // The window asks the main window for its texts and percentages through these functions, so
    // fixed answers are enough to run it without one.
    lent.summary = [](int) { return QString(); };
    lent.freePercent = [](int) { return 50.0; };
    TfmAlldisk w(drives, desktop, lent);
    w.FormActivate(); // comes back: the hung drives answer -1 together, once
    // One query for each mount: a hung drive is not asked a second time.
    EXPECT_EQ(fs.started, 4);
    EXPECT_EQ(w.PieGraf[0]->caption(), QStringLiteral("Drive C"));
    // The hung drives get no gauge, yet F keeps its own letter and moves up to the second place.
    EXPECT_EQ(w.PieGraf[1]->caption(), QStringLiteral("Drive F"));
    EXPECT_FALSE(w.PieGraf[2]->isVisibleTo(&w));
    fs.letGo();
}

TEST_F(AllDisks, ColoursAndFont)
{
    drivesUpTo('D');
    TfmAlldisk &w = open();
    EXPECT_EQ(w.PieGraf[0]->mainColor(), TColors::Green); // nothing stored
    EXPECT_EQ(w.PieGraf[0]->sliceColor(), TColors::Red);
    desktop.colorAnswers = {std::nullopt, 0x123456, 0x654321};
    w.FreeSpace1->trigger(); // cancelled
    EXPECT_EQ(w.PieGraf[5]->mainColor(), TColors::Green);
    w.FreeSpace1->trigger();
    w.UsedSpace1->trigger();
    // The dialog opens on the colour last chosen in it, not on the gauge's own. The cancelled call
    // leaves that at 0, and the used-space call starts from the free-space colour just picked, not
    // from red.
    EXPECT_EQ(desktop.colorStarts, (QList<TColor>{0, 0, 0x123456}));
    for (TPieGraf *gauge : w.PieGraf) { // hidden ones too
        EXPECT_EQ(gauge->mainColor(), 0x123456u);
        EXPECT_EQ(gauge->sliceColor(), 0x654321u);
    }
    FontChoice big;
    big.font = QFont(QStringLiteral("Liberation Serif"), 9);
    big.color = 0x0000FF;
    desktop.fontAnswers = {big};
    w.TextFont1->trigger();
    ASSERT_EQ(desktop.fontStarts.size(), 1);
    EXPECT_EQ(desktop.fontStarts[0].font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(desktop.fontStarts[0].font.pointSize(), 8);
    EXPECT_EQ(w.PieGraf[23]->font().family(), QStringLiteral("Liberation Serif"));

    // Reopened: the colours and the font stay.
    open();
    EXPECT_EQ(w.PieGraf[0]->mainColor(), 0x123456u);
    EXPECT_EQ(w.PieGraf[0]->font().family(), QStringLiteral("Liberation Serif"));
    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/all-drives-window.png")));

    // Saved at close; the next run has the colours but not the font.
    main->FormClose();
    // The default of -1 is no colour, so a missing key cannot pass for a stored one.
    const IniDocument saved = *IniDocument::parse(platform.settings.bytes());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Settings"), QStringLiteral("AllColor"), -1), 0x123456);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Settings"), QStringLiteral("AllSlice"), -1), 0x654321);
    // Ends the first run, and w with it. The next open() builds a new main window over the same
    // platform, whose settings hold what FormClose() saved.
    main.reset();
    TfmAlldisk &again = open();
    EXPECT_EQ(again.PieGraf[0]->mainColor(), 0x123456u);
    EXPECT_NE(again.PieGraf[0]->font().family(), QStringLiteral("Liberation Serif"));

    // Black is not saved: the colour stored before comes back.
    desktop.colorAnswers = {0};
    again.FreeSpace1->trigger();
    main->FormClose();
    EXPECT_EQ(IniDocument::parse(platform.settings.bytes())->readInteger(QStringLiteral("Settings"), QStringLiteral("AllColor"), -1),
              0x123456);
}

TEST_F(AllDisks, HugeOrImpossibleFiguresNeitherOverflowNorWrap)
{
    // Two drives of 2^62 blocks of 4096 bytes: each held at the largest size,
    // their sum too; a drive claiming more free than in all is 100 % free.
    platform.driveSource.table.clear();
    platform.driveSource.sizes.clear();
    platform.driveSource.add('C', "/", INT64_MAX, INT64_MAX);
    platform.driveSource.add('D', "/mnt/d", INT64_MAX, INT64_MAX);
    platform.driveSource.add('E', "/mnt/e", 3000, 1000);
    TfmAlldisk &w = open();
    // The largest 64-bit value is one byte short of 2^63, so in MiB it rounds to 2^43 =
    // 8796093022208.
    const QString most = QString::number(Numbers::divRoundHalfEven(INT64_MAX, 1048576));
    // Both the free sum and the total stop at INT64_MAX, so their difference, the used figure, is
    // 0. Plain signed addition would overflow here, which is undefined behaviour.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("%1Mb /%2 Mb used/total").arg(0).arg(most));
    EXPECT_EQ(w.PieGraf[2]->caption(), QStringLiteral("Drive E"));
    EXPECT_EQ(w.PieGraf[2]->percent(), 100);
    EXPECT_EQ(Numbers::saturatingAdd(INT64_MAX, 1), INT64_MAX);
    EXPECT_EQ(Numbers::saturatingAdd(INT64_MIN, -1), INT64_MIN);
}

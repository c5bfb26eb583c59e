/*
 * Checks how the main form picks, measures and reports drives, by driving TfmOrvo directly and
 * reading back its panel, gauge, tool tip and menu state. The fixture tests feed it sizes from a
 * fake drive source and collect its messages in a scripted desktop. A drive change enters through
 * the combo box, a unit change through a menu action and an activation through FormActivate, and
 * they share CurrentDrive and SizeUnit. The last test swaps in the Linux drive source, over a
 * mount table written to a temporary folder, to bound the wait on a drive that hangs.
 */
#include "main/TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "system/OrvoError.h"
#include "support/FakePlatform.h"
#include "support/HangingFilesystem.h"
#include "system/linux/files/LinuxDriveSource.h"
#include "support/ScriptedDesktop.h"
#include "ui/BevelPanel.h"
#include "ui/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TfmOrvoDrives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TfmOrvo>(platform, desktop);
        w = form.get();
    }

    // The platform and desktop are declared before the form so that they are destroyed after it.
    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TfmOrvo> form;
    // A shorthand for the form; the unique_ptr above keeps the ownership.
    TfmOrvo *w = nullptr;
};

TEST_F(TfmOrvoDrives, StartUpAnnouncesTheDriveThenActivates)
{
    EXPECT_EQ(w->DriveComboBox1->geometry().topLeft(), QPoint(216, 0));
    EXPECT_EQ(w->DriveComboBox1->width(), 81);
    EXPECT_EQ(w->DriveComboBox1->drive(), QChar(u'c'));
    // Construction leaves the unit at 0; the activation that follows show() sets it to 2,
    // megabytes.
    EXPECT_EQ(w->SizeUnit, 0);

    w->show();
    // The activation arrives through the event loop, so the title is polled before the rest is
    // checked.
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Orvo 97 v2"));
    // Drives count from A as 1, so C is 3.
    EXPECT_EQ(w->CurrentDrive, 3);
    EXPECT_EQ(w->SizeUnit, 2);
    EXPECT_EQ(w->PieGraf1->caption(), QStringLiteral("Drive C"));
    // 123456789 of 1073741824 bytes is 11.497 %, shown as 11.
    EXPECT_EQ(w->PieGraf1->percent(), 11);
    EXPECT_EQ(w->PieGraf1->toolTip(), QStringLiteral("118 Free Mb / 1024 Mb Total"));
    EXPECT_TRUE(w->Megabytes1->isChecked());
    // The memory mode comes last, so the panel shows the memory text.
    EXPECT_EQ(w->Panel1->text(), QStringLiteral("Free Total Memory is 63 %"));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(TfmOrvoDrives, PickingADriveAndSwitchingUnits)
{
    w->FormActivate();
    w->DriveComboBox1->setDrive(u'd');
    EXPECT_EQ(w->CurrentDrive, 4);
    // The free size is rounded but the total is cut: 1572864 bytes are 1.5 Mb, shown as 2, while
    // 3145727 bytes, one short of 3 Mb, also show as 2.
    EXPECT_EQ(w->Panel1->text(), QStringLiteral("2 Free Mb / 2 Mb Total"));
    EXPECT_EQ(w->PieGraf1->caption(), QStringLiteral("Drive D"));
    EXPECT_EQ(w->PieGraf1->percent(), 50);
    EXPECT_EQ(w->PieGraf1->toolTip(), w->Panel1->text());
    EXPECT_EQ(w->Panel1->font().pointSize(), 12);

    // Each unit has its own font size, smaller as the text gets longer. In kilobytes the total is
    // cut too: 3071.999 shows as 3071.
    const struct { QAction *item; const char *text; int font; } units[] = {
        {w->Bytes1, "1572864/3145727 Free/Total Bytes", 10},
        {w->Kilobytes1, "1536 Kb Free / 3071 Kb Total", 11},
        {w->Megabytes1, "2 Free Mb / 2 Mb Total", 12},
    };
    for (const auto &u : units) {
        u.item->trigger();
        EXPECT_EQ(w->Panel1->text(), QString::fromLatin1(u.text));
        EXPECT_EQ(w->Panel1->font().pointSize(), u.font);
        EXPECT_EQ(w->PieGraf1->toolTip(), w->Panel1->text());
        for (QAction *a : {w->Megabytes1, w->Kilobytes1, w->Bytes1})
            EXPECT_EQ(a->isChecked(), a == u.item) << u.text;
    }
}

// The gauge rounds the free share half to even, on a drive change as on
// an activation: 12.5 % is 12, 62.5 % is 62, 37.5 % is 38.
TEST_F(TfmOrvoDrives, TheDriveGaugeRoundsHalfToEven)
{
    platform.driveSource.add('F', "/media/f", 1, 8);
    platform.driveSource.add('G', "/media/g", 5, 8);
    platform.driveSource.add('H', "/media/h", 3, 8);
    w->FormActivate();
    // The combo box must reread the drives before the letters just added can be picked.
    w->DriveComboBox1->refresh();
    for (const auto &[drive, percent] : {std::pair{u'f', 12}, std::pair{u'g', 62}, std::pair{u'h', 38}}) {
        w->DriveComboBox1->setDrive(drive);
        EXPECT_EQ(w->PieGraf1->percent(), percent) << char(drive);
        w->FormActivate();
        EXPECT_EQ(w->PieGraf1->percent(), percent) << char(drive);
    }
}

TEST_F(TfmOrvoDrives, AnUnreadableDriveIsReportedAndChangesNothing)
{
    platform.driveSource.add('E', "/media/cd", -1, -1);
    w->FormActivate();
    // Bytes give font size 10, so the 12 expected after the failure can't be a leftover.
    w->Bytes1->trigger();
    const QString before = w->Panel1->text();
    ASSERT_EQ(w->Panel1->font().pointSize(), 10);

    w->DriveComboBox1->refresh(); // as opening the list does
    w->DriveComboBox1->setDrive(u'e');
    ASSERT_EQ(desktop.messages, QStringList{QStringLiteral("No Disk Available in Drive E")});
    EXPECT_EQ(w->Panel1->text(), before);
    EXPECT_EQ(w->PieGraf1->caption(), QStringLiteral("Drive C"));
    EXPECT_EQ(w->PieGraf1->percent(), 11);
    EXPECT_EQ(w->Panel1->font().pointSize(), 12); // whatever the unit
    // The failed pick still moves CurrentDrive to E, although the gauge keeps showing C; the next
    // activation therefore works on E.
    EXPECT_EQ(w->CurrentDrive, 5);

    // Activation on that drive: the summary says "Not found", and the unit
    // command reports the drive once more.
    w->FormActivate();
    EXPECT_EQ(desktop.messages.size(), 2);
    EXPECT_EQ(w->PieGraf1->toolTip(), QStringLiteral("Not found Drive E"));
    EXPECT_EQ(w->PieGraf1->percent(), 0);
}

TEST_F(TfmOrvoDrives, ReadinessAndSummaryRoutines)
{
    EXPECT_TRUE(w->DriveIsReady(u'c'));
    EXPECT_TRUE(w->DriveIsReady(u'D'));
    EXPECT_FALSE(w->DriveIsReady(u'a')); // A and B are never assigned
    // A letter with no drive gives false, while a character that is no drive letter throws.
    EXPECT_FALSE(w->DriveIsReady(u'Q'));
    // Letters outside a-z whose capitals are in A-Z (dotless i, long s, Kelvin sign) are no drive.
    for (QChar bad : {QChar(u'1'), QChar(u':'), QChar(u'\u00e9'), QChar(u'['), QChar(u'\u0131'),
                      QChar(u'\u017f'), QChar(u'\u212a'), QChar(u'@')}) {
        try {
            w->DriveIsReady(bad);
            ADD_FAILURE() << "accepted " << int(bad.unicode());
        } catch (const OrvoError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Not a valid drive ID"));
        }
    }

    // The call also sets CurrentDrive and the panel's font. Unit 3 is bytes, and 27, past the 26
    // letters, ends as drive 3.
    EXPECT_EQ(w->DriveSummaryText(27, 3), QStringLiteral("123456789/1073741824 Free/Total Bytes"));
    EXPECT_EQ(w->CurrentDrive, 3);
    EXPECT_EQ(w->Panel1->font().pointSize(), 10);
    EXPECT_EQ(w->DriveSummaryText(1, 2), QStringLiteral("Not found Drive A"));
    EXPECT_EQ(w->CurrentDrive, 1);
    // The share comes back unrounded; whole percents appear only on the gauge.
    EXPECT_DOUBLE_EQ(w->DriveFreePercent(4), 1572864.0 / 3145727.0 * 100.0);
    EXPECT_EQ(w->DriveFreePercent(1), 0.0);

    // Drive 0 is the drive of the current directory.
    platform.driveSource.setCurrentDirectory("/home");
    EXPECT_DOUBLE_EQ(w->DriveFreePercent(0), 1572864.0 / 3145727.0 * 100.0);
    EXPECT_EQ(w->DriveSummaryText(0, 2), QStringLiteral("2 Free Mb / 2 Mb Total"));
    // Drive 0 is measured as D here, but CurrentDrive keeps the 0 rather than D's 4.
    EXPECT_EQ(w->CurrentDrive, 0);
}

// The real drive table over a mount table where drive D never answers.
class HungDrivePlatform : public FakePlatform
{
public:
    explicit HungDrivePlatform(const QString &procRoot)
        : source(procRoot.toStdString(), "/nonexistent", fs.query(), std::chrono::milliseconds(300))
    {
    }
    DriveSource &drives() override { return source; }

    // Must stay declared before the source, whose initializer calls fs.query().
    HangingFilesystem fs;
    LinuxDriveSource source;
};

TEST(TfmOrvoHungDrive, AHungDriveIsReportedWithoutFreezingTheWindow)
{
    QTemporaryDir proc;
    QDir().mkpath(proc.filePath(QStringLiteral("self")));
    QFile mountinfo(proc.filePath(QStringLiteral("self/mountinfo")));
    ASSERT_TRUE(mountinfo.open(QIODevice::WriteOnly));
    mountinfo.write("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                    "2 1 0:50 / /hung rw - nfs4 server:/export rw\n");
    // Closing flushes the buffered table to disk before the drive source is built on it.
    mountinfo.close();

    HungDrivePlatform platform(proc.path());
    ScriptedDesktop desktop;
    TfmOrvo w(platform, desktop);
    w.FormActivate();
    const QString before = w.Panel1->text();

    const auto start = std::chrono::steady_clock::now();
    w.DriveComboBox1->setDrive(u'd');
    // The source is given 300 ms to wait; five seconds leaves room for a slow machine and still
    // catches a blocked window.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(desktop.messages, QStringList{QStringLiteral("No Disk Available in Drive D")});
    EXPECT_EQ(w.Panel1->text(), before);
    // The label needs only the mount table, so it appears although the drive doesn't answer.
    EXPECT_EQ(w.DriveComboBox1->itemText(1), QStringLiteral("d: /hung [server:/export]"));
    platform.fs.letGo();
}

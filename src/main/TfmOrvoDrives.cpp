/*
 * Looks up a drive's space and shows it as text and as a percentage. A new drive and a new unit
 * both go through DriveComboBox1Change, which checks that the drive is ready before it touches the
 * panel text or the gauge.
 */
#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "main/DriveSummary.h"
#include "system/Numbers.h"
#include "system/OrvoError.h"
#include "system/DriveSource.h"
#include "system/Platform.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"
#include "ui/TDriveComboBox.h"

#include <QAction>

// The drive summary behind the disk gauge and the status panel.

bool TfmOrvo::DriveIsReady(QChar letter)
{
    // Only the 26 letters: "ı" or "ſ" would otherwise pass as I or S.
    const char16_t c = letter.unicode();
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
        throw OrvoError(QStringLiteral("Not a valid drive ID"));
    // A total of -1 means no disk; a total of 0 still counts as ready.
    return m_platform.drives().space(char(letter.toUpper().unicode())).totalBytes != -1;
}

DriveSpace TfmOrvo::driveSpace(int drive)
{
    DriveSource &drives = m_platform.drives();
    // Drive number 0 is the drive of the current directory.
    return drives.space(drive == 0 ? drives.currentDrive() : DriveSummary::letterOf(drive));
}

QString TfmOrvo::DriveSummaryText(int drive, int unit)
{
    // The number validDrive returns is used from here on, so CurrentDrive, the space and the text
    // all refer to one drive.
    drive = DriveSummary::validDrive(drive);
    CurrentDrive = quint8(drive);
    const DriveSpace space = driveSpace(drive);
    const DriveSummary::Text summary = DriveSummary::text(drive, DriveSummary::validUnit(unit), space);
    setPanelFontSize(summary.fontSize);
    return summary.text;
}

double TfmOrvo::DriveFreePercent(int drive)
{
    return DriveSummary::freePercent(driveSpace(drive));
}

void TfmOrvo::DriveComboBox1Change()
{
    const QChar letter = DriveComboBox1->drive().toUpper();
    // Drives count from 1: A is 1, C is 3.
    CurrentDrive = quint8(letter.unicode() - u'A' + 1);
    setPanelFontSize(12);
    bool ready = false;
    try {
        ready = DriveIsReady(letter);
    } catch (const OrvoError &error) {
        // The panel text and gauge keep their earlier contents, but CurrentDrive has already
        // changed.
        showError(error.message());
        return;
    }
    if (ready) {
        Panel1->setText(DriveSummaryText(CurrentDrive, SizeUnit));
        PieGraf1->setPercent(quint8(Numbers::roundHalfEven(DriveFreePercent(CurrentDrive))));
        PieGraf1->setCaption(QStringLiteral("Drive ") + letter);
        // Copied from the panel, so it must follow the setText above.
        PieGraf1->setToolTip(Panel1->text());
    } else {
        m_desktop.message(this, QStringLiteral("No Disk Available in Drive ") + letter);
    }
}

void TfmOrvo::selectUnit(quint8 unit, QAction *item)
{
    // Set before the refresh, which reads SizeUnit to build the text.
    SizeUnit = unit;
    DriveComboBox1Change();
    // Leaves just the chosen unit marked, even when the refresh ended in a message.
    for (QAction *unitItem : {Megabytes1, Kilobytes1, Bytes1})
        unitItem->setChecked(unitItem == item);
}

void TfmOrvo::Megabytes1Click() { selectUnit(DriveSummary::Megabytes, Megabytes1); }
void TfmOrvo::Kilobytes1Click() { selectUnit(DriveSummary::Kilobytes, Kilobytes1); }
void TfmOrvo::Bytes1Click() { selectUnit(DriveSummary::Bytes, Bytes1); }

void TfmOrvo::showError(const QString &message)
{
    m_desktop.error(this, message);
}

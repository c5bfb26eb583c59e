#include "TFmDir.h"

#include "storage/SortGrid.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TStringGrid.h"

#include <QAction>

// The menu commands and the status panel click.

void TFmDir::selectUnit(QAction *item, DirSummary::Unit unit)
{
    item->setChecked(true);
    // The total of a stopped read is of the files read, and says so.
    if (DirTotal > 0) {
        const QString total = DirSummary::shortText(unit, DirTotal);
        Panel1->setText(ScanStopped ? DirSummary::stoppedText(total) : total);
    }
}

void TFmDir::Mb1Click() { selectUnit(Mb1, DirSummary::Unit::Megabytes); }
void TFmDir::Kilobytes1Click() { selectUnit(Kilobytes1, DirSummary::Unit::Kilobytes); }
void TFmDir::Bytes1Click() { selectUnit(Bytes1, DirSummary::Unit::Bytes); }

void TFmDir::Directories1Click()
{
    Directories1->setChecked(true);
    DirectoryListBox1->show();
    StringGrid1->hide();
}

void TFmDir::Files1Click()
{
    Files1->setChecked(true);
    StringGrid1->show();
    DirectoryListBox1->hide();
}

void TFmDir::Panel1Click()
{
    if (Directories1->isChecked())
        Files1Click();
    else
        Directories1Click();
}

// Passing an order makes ScanDirectory start a fresh scan even if one was read ahead.
void TFmDir::sortBy(QAction *item, quint8 key, bool descending)
{
    item->setChecked(true);
    ScanDirectory(DirectoryListBox1->Directory(), Order{key, descending});
}

// "File Name" reads the descending mark, the other two the ascending one:
// the same, since one of the two always carries it.
void TFmDir::Name1Click() { sortBy(Name1, SortKeys::ByText, ZA1->isChecked()); }
void TFmDir::FileSize1Click() { sortBy(FileSize1, SortKeys::BySize, !Ascending1->isChecked()); }
void TFmDir::FileExtension1Click() { sortBy(FileExtension1, SortKeys::ByExtension, !Ascending1->isChecked()); }

void TFmDir::sortOrder(QAction *item, bool descending)
{
    item->setChecked(true);
    // The rows on view were sorted when they were read.
    if (!SortGrid(*StringGrid1, checkedKey(), descending))
        m_desktop.message(this, tr(NoMemoryToResortText));
}

void TFmDir::Ascending1Click() { sortOrder(Ascending1, false); }
void TFmDir::ZA1Click() { sortOrder(ZA1, true); }

bool TFmDir::chooseListFont(QWidget *list)
{
    // The dialog works on a copy, so cancelling leaves the remembered font, shared by both font
    // commands, untouched.
    FontChoice choice = m_fontDialogFont;
    if (!m_desktop.chooseFont(this, choice))
        return false;
    m_fontDialogFont = choice;
    applyFont(list, choice);
    return true;
}

void TFmDir::Files3Click()
{
    if (chooseListFont(StringGrid1))
        emit listFontChosen(m_fontDialogFont.color, m_fontDialogFont.font.pointSize());
}

void TFmDir::Directories3Click()
{
    chooseListFont(DirectoryListBox1); // the tree's font is not kept
}

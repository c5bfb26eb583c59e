#include "TFmDir.h"

#include "storage/LiveScan.h"
#include "storage/SortGrid.h"
#include "system/DriveSource.h"
#include "system/Platform.h"
#include "ui/Announcer.h"
#include "ui/BevelPanel.h"
#include "ui/BusyWork.h"
#include "ui/Desktop.h"
#include "ui/DisplayText.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <QAction>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstring>

// The scan of a directory and the handlers that lead to one.

TFmDir::~TFmDir()
{
    dropAhead();
}

std::unique_ptr<TFmDir::Scan> TFmDir::startScan(const QByteArray &directory, Order order, std::optional<Order> again)
{
    // Read on a worker: the directory may be large, or lie on a drive that
    // stops answering. The rows are put in order there too: a million of
    // them take a while.
    auto scan = std::make_unique<Scan>(
        Scan{directory, order, std::make_shared<LiveScan>(), {}, Panel1 ? Panel1->text() : QString()});
    FileSystem &files = m_platform.fileSystem();
    scan->work = BusyWork::start(
        m_platform.drives().mountPointOf(directory),
        [live = scan->live, &files, directory, order, again](const std::atomic<bool> &cancel) {
            live->read(files, directory, &cancel);
            live->arrange([order, again](GridRows &rows) {
                return SortRows(rows, order.key, order.descending)
                    && (!again || SortRows(rows, again->key, again->descending));
            });
        });
    return scan;
}

void TFmDir::readFirstFolder()
{
    // As readAhead reads it when the tree starts, in the order the menus
    // are made with (by size, descending).
    const QByteArray start = m_platform.drives().currentDirectory();
    if (DriveSource::driveOfPath(m_platform.drives().drives(), start) == m_mainDrive().toUpper())
        m_ahead = startScan(start, Order{SortKeys::BySize, true}, {});
}

void TFmDir::readAhead(const QByteArray &directory)
{
    // Read since the window was made.
    if (m_startingTree && m_ahead && m_ahead->directory == directory
        && m_ahead->order == Order{checkedKey(), ZA1->isChecked()}) {
        m_aheadCount->start(100);
        return;
    }
    dropAhead();
    // Only a folder whose files are read next: not the one listed last, nor,
    // while the tree starts, one off the main window's drive (the tree moves
    // there before any scan).
    if (m_startingTree) {
        if (DriveSource::driveOfPath(m_platform.drives().drives(), directory) != m_mainDrive().toUpper())
            return;
    } else if (directory == LastScannedDir) {
        return;
    }
    m_ahead = startScan(directory, Order{checkedKey(), ZA1->isChecked()}, {});
    m_aheadCount->start(100);
}

void TFmDir::dropAhead()
{
    if (!m_ahead)
        return;
    m_aheadCount->stop();
    BusyWork::giveUp(*m_ahead->work);
    Panel1->setText(m_ahead->shown);
    m_ahead.reset();
}

bool TFmDir::ScanDirectory(const QByteArray &directory, std::optional<Order> again)
{
    const Before before = startShowing(directory);
    // The panel counts the files meanwhile; Escape stops the reading and
    // keeps what was read.
    const Order order{checkedKey(), ZA1->isChecked()};
    std::unique_ptr<Scan> scan;
    if (m_ahead && m_ahead->directory == directory && m_ahead->order == order && !again) {
        m_aheadCount->stop();
        scan = std::move(m_ahead);
    } else {
        dropAhead();
        scan = startScan(directory, order, again);
    }
    const std::shared_ptr<LiveScan> live = scan->live;
    const BusyWork::Result read =
        BusyWork::wait(*scan->work, [this, live] { Panel1->setText(DirSummary::readingText(live->count())); });
    // Stopped, the read hands over what it read so far as it ends, at once
    // but for a drive that stopped answering.
    if (!read && read.refused.isEmpty())
        live->awaitEnd(StopBudget);
    return showScan(*scan, read, before, again);
}

TFmDir::Before TFmDir::startShowing(const QByteArray &directory)
{
    // What the panel said before: a read that changes it says so at its end.
    const Before before{ScanStopped, DirTotal, DirFileCount};
    LastScannedDir = directory;
    // The rows on view stay until the new ones are ready: a rescan for
    // another order never shows an empty grid.
    DirFileCount = 0;
    DirTotal = 0;
    StringGrid1->setColumnWidth(0, 160);
    StringGrid1->setColumnWidth(1, 100);
    placeInside(StringGrid1, {outerSize().width() - 10, StringGrid1->height()});
    return before;
}

bool TFmDir::keepStoppedAhead()
{
    // Escape while the tree waited for the names of the folder read ahead
    // stops that read: its files read so far are kept, as any stopped read
    // keeps them. A drive that stopped answering keeps nothing.
    if (!m_ahead)
        return false;
    m_aheadCount->stop();
    std::unique_ptr<Scan> scan = std::move(m_ahead);
    BusyWork::giveUp(*scan->work);
    if (!scan->live->awaitEnd(StopBudget)) {
        Panel1->setText(scan->shown);
        return false;
    }
    const Before before = startShowing(scan->directory);
    showScan(*scan, BusyWork::Result{}, before, {});
    return true;
}

bool TFmDir::showScan(Scan &scan, const BusyWork::Result &read, const Before &before, std::optional<Order> again)
{
    const std::shared_ptr<LiveScan> live = scan.live;
    DirectoryScan found = live->take();
    // Escape while the rows were being put in order stopped no reading.
    ScanStopped = !read && read.refused.isEmpty() && !live->finished();
    Panel1->setText(scan.shown); // the count is gone; what follows the scan says the rest
    if (!read.refused.isEmpty())
        m_desktop.error(this, read.refused);
    if (read && found.outOfMemory)
        m_desktop.message(this, tr("Memory ran out: the directory is listed in part"));
    // A folder whose files could not be looked at (no permission to search
    // it) lists none, and says why, as the file search counts it unreadable.
    if (read && found.error == EACCES)
        m_desktop.error(this, tr("%1: %2").arg(DisplayText::plain(QFile::decodeName(scan.directory)),
                                               QString::fromLocal8Bit(std::strerror(EACCES))));
    if (found.count > 0) {
        DirTotal = found.total;
        DirFileCount = found.count;
        StringGrid1->setRows(std::move(found.rows));
    } else {
        StringGrid1->blankCells();
    }
    // A stopped read says so; a completed one shows its totals whenever the
    // panel said something else before (a stopped read, or other totals).
    if (ScanStopped
        || (read && (before.stopped || DirTotal != before.total || DirFileCount != before.count)))
        showTotals(checkedUnit());
    setWindowTitle(QStringLiteral("Directory ") + QFile::decodeName(scan.directory));
    if (live->ordered())
        return true;
    if (DirFileCount <= 1)
        return false;
    // The order they stay in when memory runs out: as read, or the first sort's.
    if (!SortGrid(*StringGrid1, scan.order.key, scan.order.descending))
        m_desktop.message(this, tr(NoMemoryToSortText));
    else if (again && !SortGrid(*StringGrid1, again->key, again->descending))
        m_desktop.message(this, tr(NoMemoryToResortText));
    return false;
}

void TFmDir::DirectoryListBox1Change()
{
    if (m_startingTree)
        return;
    QFont font = Panel1->font();
    font.setPointSize(12);
    Panel1->setFont(font);
    // A folder given up on in the tree is not waited for a second time.
    if (DirectoryListBox1->Directory() != LastScannedDir && !DirectoryListBox1->gaveUp())
        ScanDirectory(DirectoryListBox1->Directory());
    else
        dropAhead();
    showTotals(checkedUnit());
    sayWhereItStands();
}

void TFmDir::sayWhereItStands()
{
    // The folder's name is in the title, which no screen reader reads again.
    Announcer::say(this, windowTitle());
    Announcer::say(this, Panel1->text());
}

void TFmDir::FormCreate()
{
    // The tree starts where the program stands, as any tree does; it was
    // left unread while the window was made.
    // Its files are read once the tree stands on the main window's drive.
    if (!DirectoryListBox1->Drive()) {
        m_startingTree = true;
        DirectoryListBox1->openCurrent();
        m_startingTree = false;
    }
    DirectoryListBox1->setDrive(m_mainDrive());
    // The dialog was given the same font when the window was made.
    applyFont(StringGrid1, m_fontDialogFont);
}

void TFmDir::FormActivate()
{
    DirectoryListBox1->setDrive(m_mainDrive());
    // The first opening: creation has just read this folder, and reading a
    // large one twice would double the wait for the same rows.
    // A tree that could not be read at all (its drive was given up) has no
    // folder to scan.
    const QByteArray directory = DirectoryListBox1->Directory();
    const bool justRead = std::exchange(m_createdNow, false) && directory == LastScannedDir && !ScanStopped;
    if (!directory.isEmpty() && !justRead && !DirectoryListBox1->gaveUp())
        ScanDirectory(directory);
    else
        dropAhead();
    showTotals(DirSummary::Unit::Megabytes);
    Announcer::say(this, Panel1->text());
}

void TFmDir::showTotals(DirSummary::Unit unit)
{
    const QString totals = DirSummary::fullText(unit, DirTotal, DirFileCount);
    Panel1->setText(ScanStopped ? DirSummary::stoppedText(totals) : totals);
}

void TFmDir::DriveComboBox1Change()
{
    // The selector fills itself as the window shows: that is no choice of
    // the user's, and the tree is read by FormCreate.
    if (!m_formCreated)
        return;
    DirectoryListBox1->setDrive(DriveComboBox1->drive());
}

DirSummary::Unit TFmDir::checkedUnit() const
{
    if (Kilobytes1->isChecked())
        return DirSummary::Unit::Kilobytes;
    if (Bytes1->isChecked())
        return DirSummary::Unit::Bytes;
    return DirSummary::Unit::Megabytes;
}

quint8 TFmDir::checkedKey() const
{
    if (FileSize1->isChecked())
        return SortKeys::BySize;
    if (FileExtension1->isChecked())
        return SortKeys::ByExtension;
    return SortKeys::ByText;
}

void TFmDir::StringGrid1SelectCell(int, int row)
{
    SelectedRow = row;
}

void TFmDir::StringGrid1Click()
{
    // The file as the scan found it: the scanned directory and the row's own
    // name bytes, never the lower-case text shown.
    const QByteArray name = StringGrid1->rows().fileName(SelectedRow);
    const QByteArray path = name.isEmpty() ? QByteArray()
                                           : LastScannedDir + (LastScannedDir.endsWith('/') ? "" : "/") + name;
    m_recycleBin.click(*StringGrid1, *Panel1, SelectedRow, path, StringGrid1->rows().identity(SelectedRow));
}

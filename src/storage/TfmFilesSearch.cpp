#include "TfmFiles.h"

#include "system/Numbers.h"
#include "storage/SearchRun.h"
#include "system/DriveSource.h"
#include "system/Platform.h"
#include "system/Threads.h"
#include "ui/Announcer.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"
#include "ui/InputHold.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <utility>

// The search, and the sorts of its results.

namespace {

// How often found files reach the grid while a search runs.
constexpr int BatchMilliseconds = 75;
// Finds that would take about a millisecond to add reach the grid between
// batches too: what is left when the walk ends is then added at once, not
// a batch's worth of 200,000 rows while the user waits.
constexpr std::size_t BacklogRows = 32'768;

} // namespace

void TfmFiles::setCommandsEnabled(bool enabled, QWidget *focus)
{
    if (!enabled && m_commandsHeld++ > 0)
        return;
    if (enabled && (m_commandsHeld == 0 || --m_commandsHeld > 0))
        return;
    if (!enabled)
        m_focusBefore = focusWidget();
    // While work runs only Escape counts; the controls say so.
    const QList<QWidget *> controls{menuBar(), Button1, Edit1, DirectoryListBox1, DriveComboBox1, StringGrid1};
    for (QWidget *control : controls)
        control->setEnabled(enabled);
    if (enabled && !m_stopped) {
        QWidget *next = focus ? focus : m_focusBefore.data();
        if (next && next->isVisible())
            next->setFocus(Qt::OtherFocusReason);
    }
}

void TfmFiles::showProgress(int found, int unreadable)
{
    // For example, 1 and 0 give "1 file found", and 12 and 3 give "12 files found, 3 folders
    // unreadable".
    QString text = found == 1 ? tr("1 file found") : tr("%1 files found").arg(found);
    if (unreadable > 0)
        text += unreadable == 1 ? tr(", 1 folder unreadable") : tr(", %1 folders unreadable").arg(unreadable);
    Progress->setText(text);
    // As wide as its text, up to the window's edge.
    placeInside(Progress, {Progress->sizeHint().width(), Progress->height()});
}

void TfmFiles::Button1Click()
{
    if (Control.SearchBusy)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FilesTotal = 0;
    Control.CancelRequested = false;
    Control.SearchBusy = false;
    // The rows go first: blanking the one left is blanking them all, without
    // a pass over the last search's rows.
    StringGrid1->setRowCount(0);
    StringGrid1->blankCells();
    m_rowsSorted = false;
    Panel1->setText(QStringLiteral("Scanning for files. "));
    // One hold for the search and its sort: the focus moves once, at the end.
    setCommandsEnabled(false);
    SearchFiles(DirectoryListBox1->Directory(), Edit1->text());
    if (m_stopped) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    Panel1->setText(QStringLiteral("File list built sorting by size descending"));
    sortNow(SortKeys::BySize, true);
    StringGrid1->repaintNow();
    Panel1->setText(QStringLiteral(" Total space %1 Mb").arg(Numbers::divRoundHalfEven(FilesTotal, 1048576)));
    // Where the user goes on: the files found, from the first; else the mask.
    const bool found = StringGrid1->RowCount() > 1; // past the blank row a search starts with
    if (found)
        StringGrid1->setCurrentIndex(StringGrid1->model()->index(0, 0));
    setCommandsEnabled(true, found ? static_cast<QWidget *>(StringGrid1) : Edit1);
    Announcer::say(this, Progress->text());
    Announcer::say(this, Panel1->text().trimmed());
    QGuiApplication::restoreOverrideCursor();
}

void TfmFiles::SearchFiles(const QByteArray &directory, const QString &mask)
{
    QByteArray root = directory.isEmpty() ? m_platform.drives().currentDirectory() : directory;
    if (!root.endsWith('/'))
        root += '/';
    StringGrid1->setCells(2, 0, QStringLiteral("0"));
    showProgress(0, 0);
    const FileMask fileMask(QFile::encodeName(mask));
    if (!fileMask.staysInside()) {
        // Its rows would show files of other folders as lying in this one.
        m_desktop.message(this, tr("The mask must stay inside the folder searched: %1").arg(mask));
        return;
    }
    Control.SearchBusy = true;
    setCommandsEnabled(false);
    SearchRun run(m_platform.fileSystem(), root, fileMask, m_platform.drives().mountPointOf(root));
    if (!run.refused().isEmpty()) {
        m_desktop.error(this, run.refused());
        Control.SearchBusy = false;
        setCommandsEnabled(true);
        return;
    }
    bool outOfMemory = false;
    // What the walk finds is taken from it every millisecond and shown every
    // batch: a walk that keeps a whole batch's finds grows its lists while
    // every walking thread waits for it, and walks a sixth slower.
    std::vector<SearchRun::Batch> taken;
    auto collect = [&] {
        SearchRun::Batch batch = run.take();
        if (!batch.found.empty())
            taken.push_back(std::move(batch));
    };
    auto waiting = [&] {
        std::size_t found = 0;
        for (const SearchRun::Batch &batch : taken)
            found += batch.found.size();
        return found;
    };
    auto takeBatch = [&] {
        collect();
        const std::size_t found = waiting();
        qsizetype names = 0;
        for (const SearchRun::Batch &batch : taken)
            names += batch.names.size();
        // All that may run out of memory comes first: the rows, once they
        // start going in, go in whole, and a batch that could not be added
        // is added once, at the next take.
        GridRows &grid = StringGrid1->rows();
        grid.reserve(std::size_t(StringGrid1->RowCount()) + found, names);
        std::vector<std::vector<std::uint32_t>> folders(taken.size());
        for (std::size_t b = 0; b < taken.size(); ++b) {
            folders[b].reserve(std::size_t(taken[b].folders.size()));
            for (const QByteArray &folder : taken[b].folders)
                folders[b].push_back(grid.addFolder(folder, taken[b].maskFolder));
        }
        StringGrid1->appendRows(int(found), [&](GridRows &rows) {
            for (std::size_t b = 0; b < taken.size(); ++b) {
                const SearchRun::Batch &batch = taken[b];
                for (const SearchRun::Batch::Found &f : batch.found) {
                    rows.appendFileRow(folders[b][std::size_t(f.folder)], batch.names.constData() + f.name, f.length,
                                       f.size, rows.rowCount(), f.identity);
                    FilesTotal += f.size;
                }
            }
        });
        // Tens of thousands of small blocks, from the walking threads' own
        // heaps: given back on another core, not while the window waits
        // (here, when no thread is to be had).
        Threads::tryDetach([gone = std::exchange(taken, {})]() mutable { gone.clear(); });
    };
    // Rows that cannot be held stop the search as a cancel does; those
    // already listed stay.
    auto whileMemoryLasts = [&](const auto &work) {
        try {
            work();
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
            run.cancel();
        }
    };
    auto takeFound = [&] {
        whileMemoryLasts(takeBatch);
        showProgress(StringGrid1->RowCount() - 1, run.unreadable());
    };
    {
        const InputHold hold([this, &run] {
            FormKeyDown(Qt::Key_Escape);
            run.cancel(); // the walk sees it within a few hundred entries
        });
        QEventLoop loop;
        QTimer batches;
        QElapsedTimer sinceCancel;
        QObject::connect(&batches, &QTimer::timeout, &loop, [&] {
            const bool ended = run.finished();
            takeFound();
            if (Control.CancelRequested && !sinceCancel.isValid())
                sinceCancel.start();
            // A walk held up by a drive that stops answering is left behind.
            if (ended || (sinceCancel.isValid() && sinceCancel.elapsed() > 2000))
                loop.quit();
        });
        batches.start(BatchMilliseconds);
        // The end of the walk is seen within a millisecond, not at the next batch.
        QTimer end;
        end.setTimerType(Qt::PreciseTimer);
        QObject::connect(&end, &QTimer::timeout, &loop, [&] {
            if (run.finished()) {
                loop.quit();
                return;
            }
            whileMemoryLasts([&] {
                collect();
                if (waiting() >= BacklogRows)
                    takeBatch();
            });
        });
        end.start(1);
        // A small tree is done before the first batch would be due.
        for (int i = 0; i < 10 && !run.finished(); ++i)
            QThread::msleep(2);
        if (!run.finished())
            loop.exec();
        takeFound();
    }
    if (m_stopped) {
        Control.SearchBusy = false;
        return;
    }
    if (run.outOfDescriptors()) {
        // Not the folders' fault: say what it was.
        const int unread = run.unreadable();
        m_desktop.message(this, unread == 1 ? tr("Too many open files: 1 folder could not be read")
                                            : tr("Too many open files: %1 folders could not be read").arg(unread));
    }
    if (outOfMemory || run.outOfMemory()) {
        m_desktop.message(this, tr("Memory ran out: the search stopped, and lists the files found so far"));
        Control.CancelRequested = false;
    } else if (Control.CancelRequested) {
        m_desktop.message(this, QStringLiteral("Orvo File Seach Cancelled"));
        Control.CancelRequested = false;
    }
    Control.SearchBusy = false;
    setCommandsEnabled(true);
}

void TfmFiles::sortNow(quint8 key, bool descending)
{
    setCommandsEnabled(false);
    QString cancelled;
    {
        // Escape reaches the window between the passes of the sort.
        const InputHold hold([this] { FormKeyDown(Qt::Key_Escape); });
        QElapsedTimer since; // not started: the first pass looks at once
        // The clock is read every 256 passes: a million passes would spend
        // more time reading it than a sort takes.
        Control.poll = [&since, passes = 0]() mutable {
            if (since.isValid() && ++passes % 256 != 0)
                return;
            if (!since.isValid() || since.elapsed() >= 50) {
                QCoreApplication::processEvents();
                since.start();
            }
        };
        Control.message = [&cancelled](const QString &text) { cancelled = text; };
        // The rows only: the grid is painted once, by the caller, when its
        // commands are back (painting it here would paint it greyed first).
        try {
            SortRows(StringGrid1->rows(), key, descending, &Control);
            m_rowsSorted = true; // in order, or part way there when stopped
        } catch (const std::bad_alloc &) {
            Control.CancelRequested = false;
            cancelled = tr(m_rowsSorted ? NoMemoryToResortText : NoMemoryToSortText);
        }
        Control.poll = nullptr;
        Control.message = nullptr;
    }
    if (!cancelled.isEmpty() && !m_stopped)
        m_desktop.message(this, cancelled);
    setCommandsEnabled(true);
}

void TfmFiles::stop()
{
    // Set directly, not through FormKeyDown, so it holds even when nothing is busy.
    m_stopped = true;
    Control.CancelRequested = true;
}

quint8 TfmFiles::checkedKey() const
{
    if (FilePath1->isChecked())
        return SortKeys::ByFolder;
    if (FileExtension1->isChecked())
        return SortKeys::ByExtension;
    if (FileName2->isChecked())
        return SortKeys::ByName;
    if (FileSize1->isChecked())
        return SortKeys::BySize;
    // Stands for FileName1 and also for no key checked at all.
    return SortKeys::ByText;
}

void TfmFiles::sortBy(QAction *item, quint8 key, bool descending)
{
    item->setChecked(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    sortNow(key, descending);
    QGuiApplication::restoreOverrideCursor();
    StringGrid1->repaintNow();
}

void TfmFiles::FileName1Click() { sortBy(FileName1, SortKeys::ByText, ZADescending1->isChecked()); }
// Differs from the other keys only when neither direction is checked: size then sorts descending,
// the others ascending.
void TfmFiles::FileSize1Click() { sortBy(FileSize1, SortKeys::BySize, !AZAscending1->isChecked()); }
void TfmFiles::FileName2Click() { sortBy(FileName2, SortKeys::ByName, ZADescending1->isChecked()); }
void TfmFiles::FileExtension1Click() { sortBy(FileExtension1, SortKeys::ByExtension, ZADescending1->isChecked()); }
void TfmFiles::FilePath1Click() { sortBy(FilePath1, SortKeys::ByFolder, ZADescending1->isChecked()); }

void TfmFiles::sortOrder(QAction *item, bool descending)
{
    item->setChecked(true);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    sortNow(checkedKey(), descending);
    QGuiApplication::restoreOverrideCursor();
    StringGrid1->repaintNow();
}

void TfmFiles::AZAscending1Click() { sortOrder(AZAscending1, false); }
void TfmFiles::ZADescending1Click() { sortOrder(ZADescending1, true); }

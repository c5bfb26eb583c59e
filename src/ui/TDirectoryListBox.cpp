#include "TDirectoryListBox.h"

#include "system/DriveSource.h"
#include "system/FileSystem.h"
#include "ui/BusyWork.h"
#include "ui/DisplayText.h"
#include "ui/FocusFrameDelegate.h"
#include "ui/FolderIcons.h"
#include "ui/InputHold.h"
#include "ui/ItemViewAccessible.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

namespace {

constexpr int Indent = 12;
constexpr int ItemHeight = 16;

// Each level of the path stands a step to the right of the one above it and
// shows an open folder; the sub-folders of the last stand one step further,
// closed. Both follow from the row and the depth of the path, so an item
// holds its text alone and a folder of many sub-folders is listed fast.
class LevelIndent : public FocusFrameDelegate
{
public:
    LevelIndent(const int &depth, QObject *parent)
        : FocusFrameDelegate(parent)
        , m_depth(depth)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(level(index.row()) * Indent, 0, 0, 0);
        FocusFrameDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Items stand 16 pixels apart, more only for a font that needs it.
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {natural.width() + level(index.row()) * Indent, qMax(ItemHeight, option.fontMetrics.height() + 1)};
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = index.row() <= m_depth ? FolderIcons::open() : FolderIcons::closed();
        option->decorationSize = QSize(16, 16);
    }

private:
    int level(int row) const { return std::min(row, m_depth + 1); }

    const int &m_depth;
};

QString shown(const QByteArray &name)
{
    return DisplayText::plain(QFile::decodeName(name));
}

// As file managers sort names: letters without regard to case, runs of
// digits by their value ("file9" before "file10").
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x.front() == u'0')
                x = x.mid(1);
            while (y.size() > 1 && y.front() == u'0')
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int order = x.compare(y); order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// What a worker read of one directory: its sub-folders in the order shown,
// their names and their texts.
struct TDirectoryListBox::Listing
{
    QList<QByteArray> names; // as read; gone once sorted
    Names sorted;
    QStringList texts;
    int error = 0;

    // Each name decoded once; the order as file managers sort, the bytes
    // deciding between names that read the same.
    void sort()
    {
        QStringList keys;
        keys.reserve(names.size());
        for (const QByteArray &name : std::as_const(names))
            keys << QFile::decodeName(name);
        std::vector<qsizetype> order(std::size_t(names.size()));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            if (naturalLess(keys[a], keys[b]))
                return true;
            return !naturalLess(keys[b], keys[a]) && names[a] < names[b];
        });
        texts.reserve(names.size());
        sorted.ends.reserve(order.size());
        for (const qsizetype i : order) {
            sorted.bytes += names[i];
            sorted.ends.push_back(sorted.bytes.size());
            texts << DisplayText::plain(keys[i]);
        }
        // Freed here, not by the window: 200,000 names are as many blocks.
        names.clear();
        names.squeeze();
    }
};

TDirectoryListBox::TDirectoryListBox(DriveSource &drives, FileSystem &files, QWidget *parent, bool readNow)
    : QListWidget(parent)
    , m_drives(drives)
    , m_files(files)
{
    ItemViewAccessible::install();
    setItemDelegate(new LevelIndent(m_depth, this));
    setAccessibleName(tr("Folders"));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QByteArray path = pathAt(row(item));
        if (!path.isEmpty() && path != m_directory)
            setDirectory(path);
    });
    if (readNow)
        openCurrent();
}

void TDirectoryListBox::openCurrent()
{
    // Where the program stands; a directory that cannot be read is still shown.
    const QByteArray start = m_drives.currentDirectory();
    if (!setDirectory(start))
        open(start, DriveSource::driveOfPath(m_drives.drives(), start), {});
}

QByteArray TDirectoryListBox::mountPointOf(char drive)
{
    for (const ::Drive &d : m_drives.drives()) {
        if (d.letter == drive)
            return d.mountPoint;
    }
    return "/";
}

void TDirectoryListBox::setDrive(QChar letter)
{
    const char drive = char(letter.toUpper().unicode());
    if (drive == m_drive)
        return;
    const QByteArray path = m_drives.currentDirectory(drive);
    if (path.isEmpty() || m_drives.space(drive).totalBytes == -1) {
        emit failed(tr("%1: drive %2: is not ready").arg(systemError(EIO), QChar::fromLatin1(drive)));
        return;
    }
    // A drive's directory may be gone since it was last shown: then its root.
    // One given up on is not asked again, nor is its drive's root.
    if (setDirectory(path))
        return;
    if (!m_gaveUp && path != mountPointOf(drive))
        setDirectory(mountPointOf(drive));
}

bool TDirectoryListBox::setDirectory(const QByteArray &path)
{
    // Read and sorted on a worker: the directory may lie on a drive that
    // stops answering, and may hold a great many folders.
    const auto listing = std::make_shared<Listing>();
    FileSystem &files = m_files;
    const QByteArray mount = m_drives.mountPointOf(path);
    emit reading(path);
    // A reading of this folder under way may tell its folders.
    const FolderReader shared = m_folderSource ? m_folderSource(path) : FolderReader();
    const auto readFolders = [listing, &files, path, shared](const std::atomic<bool> &cancel) {
        const FileSystem::VisitName visit = [&listing](const char *name, std::size_t length) {
            if (name[0] != '.')
                listing->names << QByteArray(name, qsizetype(length));
        };
        listing->error = shared ? shared(visit, &cancel) : files.listFolders(path, visit, &cancel);
        if (listing->error == 0 && !cancel)
            listing->sort();
    };
    const BusyWork::Result read = BusyWork::run(mount, readFolders);
    m_gaveUp = !read && read.refused.isEmpty();
    if (!read || listing->error != 0) {
        const int code = read ? listing->error : EIO;
        m_enterUnread = false;
        emit failed(tr("%1: %2").arg(shown(path), read.refused.isEmpty() ? systemError(code) : read.refused));
        if (!std::exchange(m_enterUnread, false))
            return false;
        open(path, DriveSource::driveOfPath(m_drives.drives(), path), {});
        return true;
    }
    open(path, DriveSource::driveOfPath(m_drives.drives(), path), std::move(*listing));
    return true;
}

QByteArray TDirectoryListBox::pathAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    if (row > m_depth)
        return (m_directory.endsWith('/') ? m_directory : m_directory + '/') + m_children.at(row - m_depth - 1);
    QByteArray path = m_root;
    const QList<QByteArray> parts = m_directory.mid(m_root.size()).split('/');
    int level = 0;
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        if (++level > row)
            break;
        path += (path.endsWith('/') ? "" : "/") + part;
    }
    return path;
}

void TDirectoryListBox::open(const QByteArray &path, char drive, Listing &&listing)
{
    const quint64 opening = ++m_openings;
    m_directory = path;
    m_drive = drive;
    m_drives.setCurrentDirectory(path);
    m_root = mountPointOf(drive);

    QStringList texts{shown(m_root)};
    if (path.size() > m_root.size()) {
        for (const QByteArray &part : path.mid(m_root == "/" ? 1 : m_root.size() + 1).split('/'))
            texts << shown(part);
    }
    m_depth = int(texts.size()) - 1;
    m_children = std::move(listing.sorted);
    texts += listing.texts;
    clear();
    // In slices, the window answering between them: 200,000 new items at
    // once hold it for over 100 ms. Input waits meanwhile, so nothing acts
    // on a list half filled.
    const qsizetype slice = 50'000;
    insertItems(0, texts.mid(0, slice));
    setCurrentRow(m_depth);
    if (texts.size() > slice) {
        const InputHold hold([] {});
        for (qsizetype from = slice; from < texts.size(); from += slice) {
            QCoreApplication::processEvents();
            // An opening started meanwhile (from the desktop, a timer) has
            // replaced this one: its list alone stands.
            if (opening != m_openings)
                return;
            insertItems(int(from), texts.mid(from, slice));
        }
    }
    emit changed();
}

// Past QListView's own announcements, which number items as its own
// accessible interface does.
void TDirectoryListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    ItemViewAccessible::currentChanged(this, current);
}

void TDirectoryListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    ItemViewAccessible::selectionChanged(this, selected);
}

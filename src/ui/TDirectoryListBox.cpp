#include "TDirectoryListBox.h"

#include "system/DriveSource.h"
#include "system/FileSystem.h"
#include "ui/BusyWork.h"
#include "ui/DisplayText.h"

#include <QFile>
#include <QStyledItemDelegate>

#include <cerrno>
#include <cstring>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int Indent = 12;
constexpr int ItemHeight = 16;

// Each level of the path stands a step to the right of the one above it.
class LevelIndent : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.adjust(index.data(LevelRole).toInt() * Indent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Items stand 16 pixels apart, more only for a font that needs it.
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return {natural.width() + index.data(LevelRole).toInt() * Indent,
                qMax(ItemHeight, option.fontMetrics.height() + 1)};
    }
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

// What a worker read of one directory.
struct TDirectoryListBox::Listing
{
    QList<QByteArray> subdirectories;
    int error = 0;
};

TDirectoryListBox::TDirectoryListBox(DriveSource &drives, FileSystem &files, QWidget *parent)
    : QListWidget(parent)
    , m_drives(drives)
    , m_files(files)
{
    setItemDelegate(new LevelIndent(this));
    setAccessibleName(tr("Folders"));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QByteArray path = item->data(PathRole).toByteArray();
        if (path != m_directory)
            setDirectory(path);
    });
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
    if (!setDirectory(path) && path != mountPointOf(drive))
        setDirectory(mountPointOf(drive));
}

bool TDirectoryListBox::setDirectory(const QByteArray &path)
{
    // Read on a worker: the directory may lie on a drive that stops answering.
    const auto listing = std::make_shared<Listing>();
    FileSystem &files = m_files;
    const BusyWork::Result read = BusyWork::run([listing, &files, path](const std::atomic<bool> &cancel) {
        listing->error = files.list(
            path,
            [&listing](const FileSystem::Entry &entry) {
                if (entry.type == FileSystem::Type::Directory && entry.name[0] != '.')
                    listing->subdirectories << QByteArray(entry.name, qsizetype(entry.length));
            },
            &cancel);
    });
    if (!read || listing->error != 0) {
        const int code = read ? listing->error : EIO;
        emit failed(tr("%1: %2").arg(shown(path), read.refused.isEmpty() ? systemError(code) : read.refused));
        return false;
    }
    std::sort(listing->subdirectories.begin(), listing->subdirectories.end(), [](const QByteArray &a, const QByteArray &b) {
        const QString x = QFile::decodeName(a), y = QFile::decodeName(b);
        if (naturalLess(x, y))
            return true;
        return !naturalLess(y, x) && a < b;
    });
    open(path, DriveSource::driveOfPath(m_drives.drives(), path), listing->subdirectories);
    return true;
}

void TDirectoryListBox::open(const QByteArray &path, char drive, const QList<QByteArray> &subdirectories)
{
    m_directory = path;
    m_drive = drive;
    m_drives.setCurrentDirectory(path);

    clear();
    const QByteArray root = mountPointOf(drive);
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    auto add = [this](const QIcon &icon, const QString &text, const QByteArray &itemPath, int level) {
        auto *item = new QListWidgetItem(icon, text, this);
        item->setData(PathRole, itemPath);
        item->setData(LevelRole, level);
    };
    add(openIcon, shown(root), root, 0);
    int level = 0;
    QByteArray walked = root;
    if (path.size() > root.size()) {
        const QList<QByteArray> parts = path.mid(root == "/" ? 1 : root.size() + 1).split('/');
        for (const QByteArray &part : parts) {
            walked += (walked.endsWith('/') ? "" : "/") + part;
            add(openIcon, shown(part), walked, ++level);
        }
    }
    setCurrentRow(level);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QByteArray prefix = path.endsWith('/') ? path : path + '/';
    for (const QByteArray &name : subdirectories)
        add(closedIcon, shown(name), prefix + name, level + 1);
    emit changed();
}

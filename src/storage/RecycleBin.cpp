#include "RecycleBin.h"

#include "system/DriveSource.h"
#include "system/FileSystem.h"
#include "system/Platform.h"
#include "system/Trash.h"
#include "ui/Announcer.h"
#include "ui/BevelPanel.h"
#include "ui/BusyWork.h"
#include "ui/Desktop.h"
#include "ui/DisplayText.h"
#include "ui/TStringGrid.h"

#include <QFile>

RecycleBin::RecycleBin(Platform &platform, Desktop &desktop)
    : m_platform(platform)
    , m_desktop(desktop)
{
}

QString RecycleBin::question(const QByteArray &path)
{
    return QStringLiteral("Do you want to send \"%1\" to the trash?").arg(DisplayText::plain(QFile::decodeName(path)));
}

bool RecycleBin::fileExists(const QByteArray &path, const QByteArray &mount)
{
    const auto exists = std::make_shared<std::atomic<bool>>(false);
    FileSystem &files = m_platform.fileSystem();
    // A drive that stops answering: as if there were no file.
    const BusyWork::Result looked =
        BusyWork::run(mount, [exists, &files, path](const std::atomic<bool> &) { *exists = files.fileExists(path); });
    // Kept aside because the return value is false both for a look that never started and for a
    // file that is absent.
    if (!looked.refused.isEmpty())
        m_refused = looked.refused;
    return looked && *exists;
}

bool RecycleBin::SendToRecycleBin(QWidget *parent, const QByteArray &path, const FileSystem::Identity &listed)
{
    const QByteArray mount = m_platform.drives().mountPointOf(path);
    if (!fileExists(path, mount))
        return false;
    if (!m_desktop.ask(parent, question(path)))
        return false;
    struct Outcome
    {
        bool moved = false;
        QString why;
    };
    const auto outcome = std::make_shared<Outcome>();
    Trash &trash = m_platform.trash();
    const BusyWork::Result ended =
        BusyWork::run(mount, [outcome, &trash, path, listed](const std::atomic<bool> &) {
            outcome->moved = trash.moveToTrash(path, listed, &outcome->why);
        });
    if (!ended.refused.isEmpty())
        outcome->why = ended.refused;
    // Silent when the work neither ended nor was refused, which is the user giving up; `moved` is
    // not read then, since the worker could still be writing it. Both arguments are filled in one
    // call, so a "%2" within a file name is not taken for a placeholder.
    if ((ended || !ended.refused.isEmpty()) && !outcome->moved)
        m_desktop.error(parent, QStringLiteral("%1 stays where it is: %2")
                                    .arg(DisplayText::plain(QFile::decodeName(path)), outcome->why));
    return ended && outcome->moved;
}

void RecycleBin::click(TStringGrid &grid, BevelPanel &panel, int row, const QByteArray &path,
                       const FileSystem::Identity &listed)
{
    if (m_busy)
        return; // one deletion at a time
    m_busy = true;
    // Disabled, the grid gives the keyboard focus away: it comes back after.
    const bool hadFocus = grid.hasFocus();
    grid.setEnabled(false);
    m_refused.clear();
    if (!path.isEmpty() && fileExists(path, m_platform.drives().mountPointOf(path))) {
        QFont font = panel.font();
        font.setPointSize(10);
        panel.setFont(font);
        // The move's own outcome decides: a path that is gone proves nothing
        // (a drive that stopped answering, a file removed by someone else).
        if (!SendToRecycleBin(grid.window(), path, listed)) {
            panel.setText(QStringLiteral("Unable to delete file ") + grid.Cells(0, row));
        } else {
            panel.setText(QStringLiteral("File Sent to the recycle bin "));
            grid.setCells(0, row, QStringLiteral("Deleted "));
            grid.setCells(1, row, QStringLiteral(" "));
        }
        Announcer::say(&grid, panel.text().trimmed());
    }
    // No thread could be had to look for the file: the user is told, and may
    // try again.
    if (!m_refused.isEmpty())
        m_desktop.error(grid.window(), m_refused);
    grid.setEnabled(true);
    if (hadFocus)
        grid.setFocus(Qt::OtherFocusReason);
    m_busy = false;
}

#pragma once

#include "system/FileSystem.h"

#include <QByteArray>
#include <QListWidget>

#include <functional>
#include <vector>

class DriveSource;
class FileSystem;

// The directory tree: the path from a drive's mount point down to the current
// directory, each level opened, and the current directory's sub-directories
// below it (names starting with "." left out, sorted as file managers sort).
// Double-click or Enter on an item opens it. Every change of directory, by the
// user or by setting the drive, becomes the program's current directory and
// that drive's, and is announced. Directories are read off the user-interface
// thread (Escape gives up on one that does not answer); a drive that is not
// ready is not entered, and failed() says so.
class TDirectoryListBox : public QListWidget
{
    Q_OBJECT

public:
    // Opens where the program stands, unless `readNow` is false: then nothing
    // is read until openCurrent() or a drive or directory is set.
    TDirectoryListBox(DriveSource &drives, FileSystem &files, QWidget *parent = nullptr, bool readNow = true);
    // Opens where the program stands; a directory that cannot be read is
    // shown all the same.
    void openCurrent();

    // The current directory as a full path: no trailing "/" but for the root
    // of a drive, which is its mount point.
    QByteArray Directory() const { return m_directory; }
    // The letter of the drive shown, upper case.
    char Drive() const { return m_drive; }

    // Moves to that drive's current directory; nothing when the tree shows
    // that drive already (letters without regard to case).
    void setDrive(QChar letter);
    // Opens `path`, a full path; returns whether it did.
    bool setDirectory(const QByteArray &path);
    // Whether the user gave up the last read (a drive that stopped answering).
    bool gaveUp() const { return m_gaveUp; }
    // From a failed() handler for a directory given up on: it is entered all
    // the same, its sub-folders unread (the user stopped a long read of a
    // folder that answers).
    void enterUnread() { m_enterUnread = true; }

    // Reads a directory's sub-folder names on a worker, as
    // FileSystem::listFolders does. A source, asked on the window's thread
    // just after reading() was emitted, may hand one that shares a reading
    // of the same folder already under way; an empty one: the tree reads.
    using FolderReader = std::function<int(const FileSystem::VisitName &visit, const std::atomic<bool> *cancel)>;
    void setFolderSource(std::function<FolderReader(const QByteArray &path)> source)
    {
        m_folderSource = std::move(source);
    }

signals:
    // The tree is about to read `path`, and to show it if it can.
    void reading(const QByteArray &path);
    void changed();
    // Why a directory or drive could not be entered; the tree stays where
    // it was, unless a handler calls enterUnread().
    void failed(const QString &message);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    // Names one after the other in one block: a folder of 200,000 folders
    // is two allocations, made and freed in no time.
    struct Names
    {
        QByteArray bytes;
        std::vector<qsizetype> ends;
        QByteArray at(qsizetype i) const
        {
            const qsizetype begin = i == 0 ? 0 : ends[std::size_t(i - 1)];
            return bytes.mid(begin, ends[std::size_t(i)] - begin);
        }
    };
    struct Listing;
    void open(const QByteArray &path, char drive, Listing &&listing);
    QByteArray mountPointOf(char drive);
    // The folder an item stands for.
    QByteArray pathAt(int row) const;

    DriveSource &m_drives;
    FileSystem &m_files;
    std::function<FolderReader(const QByteArray &path)> m_folderSource;
    QByteArray m_directory;
    QByteArray m_root;               // the mount point of the drive shown
    Names m_children;                // the sub-folders listed, after the path
    int m_depth = 0;                 // rows 0 to m_depth are the path down to m_directory
    char m_drive = 0;
    bool m_gaveUp = false;
    bool m_enterUnread = false;
    quint64 m_openings = 0;          // counts openings, so a later one is seen
};

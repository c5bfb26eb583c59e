#pragma once

#include "system/FileSystem.h"

#include <QByteArray>
#include <QString>

class BevelPanel;
class Desktop;
class Platform;
class QWidget;
class TStringGrid;

// Sending a listed file to the trash, as both file windows do it. The file
// system is asked off the user-interface thread: the file may lie on a drive
// that stops answering.
class RecycleBin
{
public:
    RecycleBin(Platform &platform, Desktop &desktop);

    // Asks the user, naming the file, then moves it to the trash, if it is
    // still the file `listed`. Yes when it is known to have moved; no when
    // there was no file, the user said No, the trash refused (the user is
    // told why), or the user gave up on a drive that stopped answering.
    bool SendToRecycleBin(QWidget *parent, const QByteArray &path, const FileSystem::Identity &listed = {});

    // The click on row `row` of a file grid whose file is at `path` (empty
    // for a row that shows no file): the grid takes no input meanwhile; only
    // a file known to be sent away leaves the row reading "Deleted " with a
    // blank size; the panel says what happened.
    void click(TStringGrid &grid, BevelPanel &panel, int row, const QByteArray &path,
               const FileSystem::Identity &listed = {});

    // Asked on a worker: the drive mounted at `mount` may stop answering.
    bool fileExists(const QByteArray &path, const QByteArray &mount);

    static QString question(const QByteArray &path);

private:
    Platform &m_platform;
    Desktop &m_desktop;
    bool m_busy = false;
    QString m_refused; // why no worker could look for the file
};

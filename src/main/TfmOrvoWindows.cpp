#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "storage/TFmDir.h"
#include "storage/TfmAlldisk.h"
#include "storage/TfmFiles.h"
#include "sysinfo/TfmMem.h"
#include "main/DriveSummary.h"
#include "system/DriveSource.h"
#include "system/Platform.h"
#include "ui/TDriveComboBox.h"
#include "ui/Desktop.h"
#include "ui/FormActivation.h"
#include "ui/WindowFrame.h"

// Opening the secondary windows: each is made the first time it is asked for
// and then kept, hidden when closed, until the program ends.

void TfmOrvo::PieGraf2Click()
{
    if (!TasksWindowCreated) {
        m_fmMem = std::make_unique<TfmMem>(m_platform, &m_desktop);
        m_activation->addForm(m_fmMem.get());
        connect(m_activation, &FormActivation::formActivated, m_fmMem.get(), [this](QWidget *form) {
            if (form == m_fmMem.get())
                m_fmMem->FormActivate();
        });
        WindowFrame::centre(m_fmMem.get(), m_desktop.screenSize(), TfmMem::DesignOuterSize);
    }
    TasksWindowCreated = true;
    m_fmMem->show();
    m_fmMem->raise();
    m_fmMem->activateWindow();
}

// The main window hides while the modal window is up and comes back to the
// front when it closes. It hides only now, once the window is made: making it
// may read a folder of a drive that stops answering, and until then Escape
// and the desktop reach the main window.
void TfmOrvo::showModalInstead(QWidget *window)
{
    if (m_closed)
        return; // asked to end while the window was being made
    hide();
    m_desktop.showModal(window);
    if (m_closed)
        return;
    show();
    raise();
    activateWindow();
}

void TfmOrvo::DirectorySearch1Click()
{
    if (!DirWindowCreated) {
        const ListFont font{TColor(Stored.DirColor), Stored.DirSize, Stored.DirFontName};
        m_fmDir = std::make_unique<TFmDir>(m_platform, m_desktop, [this] { return DriveComboBox1->drive(); }, font);
        connect(m_fmDir.get(), &TFmDir::listFontChosen, this, [this](TColor color, int points) {
            Stored.DirColor = qint32(color);
            Stored.DirSize = points;
        });
    }
    DirWindowCreated = true;
    showModalInstead(m_fmDir.get());
}

void TfmOrvo::openFolder(const QByteArray &folder)
{
    DriveSource &drives = m_platform.drives();
    drives.setCurrentDirectory(folder);
    // The directory window follows the main window's drive.
    DriveComboBox1->setDrive(QChar::fromLatin1(DriveSource::driveOfPath(drives.drives(), folder)).toLower());
    DirectorySearch1Click();
}

void TfmOrvo::FileSearch1Click()
{
    if (!FilesWindowCreated) {
        const ListFont font{TColor(Stored.FilesFontColor), Stored.FilesFontSize, Stored.FilesFontName};
        m_fmFiles = std::make_unique<TfmFiles>(m_platform, m_desktop, DriveComboBox1->drive(), font);
        connect(m_fmFiles.get(), &TfmFiles::listFontChosen, this, [this](TColor color, int points) {
            Stored.FilesFontColor = qint32(color);
            Stored.FilesFontSize = points;
        });
    }
    FilesWindowCreated = true;
    showModalInstead(m_fmFiles.get());
}

void TfmOrvo::AllDisks1Click()
{
    if (!AllDisksWindowCreated) {
        TfmAlldisk::MainWindow lent;
        lent.summary = [this](int drive) { return DriveSummaryText(drive, DriveSummary::Megabytes); };
        lent.freePercent = [this](int drive) { return DriveFreePercent(drive); };
        lent.allColor = TColor(Stored.AllColor);
        lent.allSlice = TColor(Stored.AllSlice);
        m_fmAlldisk = std::make_unique<TfmAlldisk>(m_platform.drives(), m_desktop, lent);
        connect(m_fmAlldisk.get(), &TfmAlldisk::colorsChosen, this, [this](TColor main, TColor slice) {
            Stored.AllColor = qint32(main);
            Stored.AllSlice = qint32(slice);
        });
    }
    AllDisksWindowCreated = true;
    showModalInstead(m_fmAlldisk.get());
}

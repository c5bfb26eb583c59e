/*
 * Builds the folder-size window and ties its controls to the handlers that scan, sort and recycle.
 * Construction starts reading the first folder on a worker, then makes the controls, the menus and
 * the connections, in that order, since each step uses what the one before it made. The tree is
 * filled only after the window has been shown, by a queued call that runs FormCreate once and
 * FormActivate at each opening. The tree and the read-ahead scan share one LiveScan through
 * m_ahead, so the folder names and the file rows can come from a single reading.
 */
#include "TFmDir.h"

#include "storage/LiveScan.h"

#include "system/Platform.h"
#include "ui/BevelPanel.h"
#include "ui/FontChoice.h"
#include "ui/FontFaces.h"
#include "ui/MenuItems.h"
#include "ui/Desktop.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <QActionGroup>
#include <QShowEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

// mainDrive is called during construction already, by readFirstFolder, so it must be able to
// answer before the window exists.
TFmDir::TFmDir(Platform &platform, Desktop &desktop, std::function<QChar()> mainDrive, const ListFont &listFont,
               QWidget *parent)
    : DesignWindow(desktop, parent)
    , m_platform(platform)
    , m_mainDrive(std::move(mainDrive))
    , m_recycleBin(platform, desktop)
{
    setObjectName(QStringLiteral("FmDir"));
    setWindowTitle(QStringLiteral("Orvo Directory Space and File Delete"));
    m_fontDialogFont = listFont.choice();
    // The folder the tree opens first is read while the window is made.
    readFirstFolder();

    // Must precede createMenus and connectHandlers: the latter passes the controls and actions to
    // connect, and FormResize dereferences the grid, panel, tree and label.
    createControls();
    createMenus();
    connectHandlers();
    setOuterSize(DesignOuterSize);
    closeOnEscape();
    move(230, 73);
    FormResize(); // a hidden window gets its resize event only when shown
    // The folder tree is read once the window is up (showEvent): a large
    // folder, or a drive that stops answering, never keeps it from showing.
}

void TFmDir::createControls()
{
    QWidget *client = centralWidget();
    client->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    DriveComboBox1 = new TDriveComboBox(m_platform.drives(), client);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 0, 145, DriveComboBox1->sizeHint().height());

    Panel1 = new BevelPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStatusLine(true);
    Panel1->setGeometry(8, 24, 289, 41);
    Panel1->setColor(TColors::Black);
    Panel1->setFontColor(TColors::Yellow);
    Panel1->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 16));
    Panel1->setText(QStringLiteral("Panel1"));
    // The first scan began before the panel existed, so startScan stored an empty text for it.
    // Without this line dropAhead and showScan would put back an empty panel.
    if (m_ahead)
        m_ahead->shown = Panel1->text();

    // Read by FormCreate, once the window is up.
    DirectoryListBox1 = new TDirectoryListBox(m_platform.drives(), m_platform.fileSystem(), client, false);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 64, 289, 105);
    DirectoryListBox1->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 13));
    setTextColor(DirectoryListBox1, TColors::Black); // on its white, whatever the desktop's scheme

    // The grid lies at the same corner as the tree, (8, 64), because only one of the two is on
    // view at a time; Files1Click and Directories1Click swap them.
    StringGrid1 = new TStringGrid(3, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(tr("Files"));
    StringGrid1->setColumnNames({tr("Name"), tr("Size"), tr("Number")});
    StringGrid1->setGeometry(8, 64, 273, 129);
    StringGrid1->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 13));
    StringGrid1->setDefaultColumnWidth(80);
    StringGrid1->setRowCount(5);
    StringGrid1->viewport()->setCursor(Qt::CrossCursor);
    // Agrees with Directories1 being the checked item in createMenus; Panel1Click decides by that
    // mark which of the two lists to show next.
    StringGrid1->hide();

    Label1 = new QLabel(QStringLiteral("Note: Clicking files will permit you to send to the recycle bin"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    // A starting place only: the grid ends at 64 + 129 = 193, which leaves 23 pixels above the
    // label, and FormResize then sets its top from the layout.
    Label1->move(8, 216);
    Label1->adjustSize(); // a label takes the size of its text
}

// Each QActionGroup is exclusive, so checking one item clears the others of its group. checkedUnit
// and checkedKey rely on this: they test two items and take the third as the remaining case.
void TFmDir::createMenus()
{
    QMenuBar *bar = menuBar();
    SpaceUnits1 = MenuItems::menu(bar, "SpaceUnits1", tr("Space Units"));
    auto *units = new QActionGroup(this);
    Mb1 = MenuItems::item(SpaceUnits1, "Mb1", tr("Mb"), true, true, units);
    Kilobytes1 = MenuItems::item(SpaceUnits1, "Kilobytes1", tr("Kb"), true, false, units);
    Bytes1 = MenuItems::item(SpaceUnits1, "Bytes1", tr("Bytes"), true, false, units);

    Display1 = MenuItems::menu(bar, "Display1", tr("Display"));
    auto *display = new QActionGroup(this);
    Directories1 = MenuItems::item(Display1, "Directories1", tr("Directories"), true, true, display);
    Files1 = MenuItems::item(Display1, "Files1", tr("Files"), true, false, display);

    Sort1 = MenuItems::menu(bar, "Sort1", tr("Sort"));
    auto *keys = new QActionGroup(this);
    Name1 = MenuItems::item(Sort1, "Name1", tr("File Name"), true, false, keys);
    // File size checked here and ZA1 below give the order {1, true}, the one readFirstFolder sorts
    // by. If the defaults here differ from it, readAhead finds the orders unequal, drops the first
    // scan and reads the folder again.
    FileSize1 = MenuItems::item(Sort1, "FileSize1", tr("File Size"), true, true, keys);
    FileExtension1 = MenuItems::item(Sort1, "FileExtension1", tr("File Extension"), true, false, keys);

    SortOrder1 = MenuItems::menu(bar, "SortOrder1", tr("Sort Order"));
    auto *order = new QActionGroup(this);
    Ascending1 = MenuItems::item(SortOrder1, "Ascending1", tr("A..Z or Ascending"), true, false, order);
    ZA1 = MenuItems::item(SortOrder1, "ZA1", tr("Z..A  or Descending"), true, true, order);

    Font1 = MenuItems::menu(bar, "Font1", tr("Font"));
    Files3 = Font1->addAction(tr("Files"));
    Files3->setObjectName(QStringLiteral("Files3"));
    Directories3 = Font1->addAction(tr("Directories"));
    Directories3->setObjectName(QStringLiteral("Directories3"));
}

void TFmDir::connectHandlers()
{
    connect(DirectoryListBox1, &TDirectoryListBox::changed, this, &TFmDir::DirectoryListBox1Change);
    // A read the user stopped in the tree may still have files to show: keepStoppedAhead takes
    // over m_ahead and shows its rows, and the tree then enters the folder without its
    // sub-folders. In the other cases the scan is dropped and the panel text restored before the
    // error appears.
    connect(DirectoryListBox1, &TDirectoryListBox::failed, this, [this](const QString &message) {
        if (DirectoryListBox1->gaveUp() && keepStoppedAhead()) {
            DirectoryListBox1->enterUnread();
            return;
        }
        // Where the program stands is shown unread and unremarked, as a tree
        // made with the window always did.
        dropAhead();
        if (!m_startingTree)
            showError(message);
    });
    connect(DirectoryListBox1, &TDirectoryListBox::reading, this, &TFmDir::readAhead);
    m_aheadCount = new QTimer(this);
    // Started by readAhead at 100 ms. The test for m_ahead covers a tick that comes when the scan
    // has been taken over or dropped.
    connect(m_aheadCount, &QTimer::timeout, this, [this] {
        if (m_ahead)
            Panel1->setText(DirSummary::readingText(m_ahead->live->count()));
    });
    // The scan read ahead for the folder reads its sub-folders' names too:
    // the tree takes them from there instead of reading a large folder twice.
    DirectoryListBox1->setFolderSource([this](const QByteArray &path) -> TDirectoryListBox::FolderReader {
        // An empty reader means there is no shared reading for this path; only the exact folder
        // read ahead has one.
        if (!m_ahead || m_ahead->directory != path)
            return {};
        FileSystem &files = m_platform.fileSystem();
        // The reader holds its own shared pointer to the LiveScan, so dropAhead may reset m_ahead
        // while the reader is still in use. The file system is held by reference and must outlive
        // the reader.
        return [live = m_ahead->live, &files, path](const FileSystem::VisitName &visit,
                                                   const std::atomic<bool> *cancel) {
            const int error = live->folders(visit, cancel);
            // NotShared is the one result that leads to a separate listing of the folder; any
            // other, errors included, goes back to the tree unchanged.
            return error == LiveScan::NotShared ? files.listFolders(path, visit, cancel) : error;
        };
    });
    connect(DriveComboBox1, &TDriveComboBox::changed, this, &TFmDir::DriveComboBox1Change);
    connect(Panel1, &BevelPanel::clicked, this, &TFmDir::Panel1Click);
    connect(StringGrid1, &TStringGrid::cellSelected, this, &TFmDir::StringGrid1SelectCell);
    connect(StringGrid1, &TStringGrid::clicked, this, &TFmDir::StringGrid1Click);
    // QAction emits triggered for a user's choice but not for setChecked, so the handlers can set
    // the marks themselves without being called again.
    connect(Mb1, &QAction::triggered, this, &TFmDir::Mb1Click);
    connect(Kilobytes1, &QAction::triggered, this, &TFmDir::Kilobytes1Click);
    connect(Bytes1, &QAction::triggered, this, &TFmDir::Bytes1Click);
    connect(Directories1, &QAction::triggered, this, &TFmDir::Directories1Click);
    connect(Files1, &QAction::triggered, this, &TFmDir::Files1Click);
    connect(Name1, &QAction::triggered, this, &TFmDir::Name1Click);
    connect(FileSize1, &QAction::triggered, this, &TFmDir::FileSize1Click);
    connect(FileExtension1, &QAction::triggered, this, &TFmDir::FileExtension1Click);
    connect(Ascending1, &QAction::triggered, this, &TFmDir::Ascending1Click);
    connect(ZA1, &QAction::triggered, this, &TFmDir::ZA1Click);
    connect(Files3, &QAction::triggered, this, &TFmDir::Files3Click);
    connect(Directories3, &QAction::triggered, this, &TFmDir::Directories3Click);
}

// Runs from the constructor and at each resize, so it must depend only on the present size. The
// tree gets the grid's size, which keeps the two interchangeable. The column widths set here
// replace the 160 and 100 that startShowing gives.
void TFmDir::FormResize()
{
    const QSize outer = outerSize();
    const DirSummary::Layout layout = DirSummary::resized(outer.width(), outer.height(), centralWidget()->height());
    placeInside(StringGrid1, {layout.gridWidth, layout.gridHeight});
    placeInside(Panel1, {layout.gridWidth, Panel1->height()});
    placeInside(DirectoryListBox1, {layout.gridWidth, layout.gridHeight});
    StringGrid1->setColumnWidth(0, layout.column0);
    StringGrid1->setColumnWidth(1, layout.column1);
    Label1->move(Label1->x(), layout.labelTop);
}

void TFmDir::resizeEvent(QResizeEvent *event)
{
    DesignWindow::resizeEvent(event);
    FormResize();
}

void TFmDir::showEvent(QShowEvent *event)
{
    DesignWindow::showEvent(event);
    // Each opening activates the window, once it is up. A restore from the
    // task bar is no opening: the folder shown stays as it is.
    if (event->spontaneous())
        return;
    // Queued, so that the show event finishes before any reading starts; with this window as the
    // context, the call is discarded if the window is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaint(); // on view before any reading starts
            if (!m_formCreated) {
                // Set before FormCreate, so creation cannot start a second time if the window is
                // shown again meanwhile; from here on DriveComboBox1Change also acts on the
                // selector.
                m_formCreated = true;
                Panel1->setText(DirSummary::readingText(0)); // the tree comes first
                FormCreate();
                // FormActivate takes and clears this mark just below, and skips its scan if the
                // folder is the one last scanned and that scan was not stopped. Later openings
                // find it false and scan again.
                m_createdNow = true;
            }
            FormActivate();
        },
        Qt::QueuedConnection);
}

void TFmDir::showError(const QString &message)
{
    m_desktop.error(this, message);
}

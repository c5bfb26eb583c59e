/*
 * Builds the file search window and answers its controls, while the search and the sorts run in
 * methods of the same class defined apart from these. Construction goes from controls to menus to
 * connections, then sets the size and the starting drive. The handlers share a few fields: Control
 * tells whether work is running and whether it should stop, SelectedRow links a cell selection to
 * the click that acts on it, and m_fontDialogFont holds the list font last confirmed.
 */
#include "TfmFiles.h"

#include "system/Numbers.h"
#include "system/Platform.h"
#include "ui/BevelPanel.h"
#include "ui/FontFaces.h"
#include "ui/MenuItems.h"
#include "ui/Desktop.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

TfmFiles::TfmFiles(Platform &platform, Desktop &desktop, QChar mainDrive, const ListFont &listFont, QWidget *parent)
    : DesignWindow(desktop, parent)
    , m_platform(platform)
    , m_recycleBin(platform, desktop)
{
    setObjectName(QStringLiteral("fmFiles"));
    setWindowTitle(QStringLiteral("Orvo Search by Filename or Extension"));
    // Has to be set before FormCreate runs, which applies this font to the grid.
    m_fontDialogFont = listFont.choice();

    createControls();
    createMenus();
    // Comes after both create methods, since it connects the objects they make and their pointers
    // are null until then.
    connectHandlers();
    setOuterSize(DesignOuterSize);
    move(118, 295);
    FormResize(); // a hidden window gets its resize event only when shown
    // Runs after FormResize, so its widths for the first two columns replace the computed ones
    // until the next resize event works them out again.
    FormCreate(mainDrive);
}

TfmFiles::~TfmFiles() = default;

void TfmFiles::createControls()
{
    QWidget *client = centralWidget();
    client->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    Panel1 = new BevelPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStatusLine(true);
    Panel1->setGeometry(176, 8, 273, 33);
    Panel1->setBevelInner(BevelPanel::Bevel::Lowered);
    Panel1->setBevelOuter(BevelPanel::Bevel::Lowered);
    Panel1->setBevelWidth(2);
    Panel1->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 13));

    DriveComboBox1 = new TDriveComboBox(m_platform.drives(), client);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 48, 145, DriveComboBox1->sizeHint().height());

    Label1 = new QLabel(QStringLiteral("Enter a Dos type file mask for example *.* for all files;  con*.sys for "
                                       "config.sys and config2.sys; default is *.*"),
                        client);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Wrapping must be on before the height is asked for below; otherwise the text would be
    // measured as a single line.
    Label1->setWordWrap(true);
    // A word-wrapped label grows downwards to hold its text.
    Label1->setGeometry(176, 48, 295, qMax(26, Label1->heightForWidth(295)));

    Progress = new QLabel(client);
    Progress->setObjectName(QStringLiteral("Progress"));
    // Placed from the label's final geometry, as the label may have grown. QRect::bottom() is the
    // last row inside the rectangle, so a label 26 high at 48 ends at 73, and this one starts at
    // 76 with two free rows between.
    Progress->setGeometry(176, Label1->geometry().bottom() + 3, 160, Label1->fontMetrics().height());

    DirectoryListBox1 = new TDirectoryListBox(m_platform.drives(), m_platform.fileSystem(), client);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 72, 145, 65);

    Button1 = new QPushButton(QStringLiteral("Begin Search"), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(344, 96, 137, 33);

    Edit1 = new QLineEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(192, 112, 121, 21);
    Edit1->setAccessibleName(QStringLiteral("File mask"));
    // What the instruction beside it says, read with the field.
    Edit1->setAccessibleDescription(Label1->text());

    StringGrid1 = new TStringGrid(4, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(tr("Files found"));
    StringGrid1->setColumnNames({tr("Path"), tr("Size"), tr("Number"), tr("Empty")});
    StringGrid1->setGeometry(8, 144, 569, GridHeight);
    StringGrid1->setDefaultColumnWidth(100);
    StringGrid1->setDefaultRowHeight(24);
    StringGrid1->setRowCount(5);
    StringGrid1->setRowHeight(3, 23);

    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    // The timer runs for the whole life of the window; Timer1Timer itself decides whether a tick
    // does anything.
    Timer1->start();

    // Tab goes where the work goes: drive, folder, mask, search, results.
    setTabOrder(DriveComboBox1, DirectoryListBox1);
    // Each call places its second widget right after its first, so the pairs have to follow one
    // another as a chain, in this order.
    setTabOrder(DirectoryListBox1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, StringGrid1);
    Edit1->setFocus(); // the window opens ready for a mask
}

void TfmFiles::createMenus()
{
    QMenuBar *bar = menuBar();
    Sort1 = bar->addMenu(tr("Sort"));
    Sort1->setObjectName(QStringLiteral("Sort1"));
    // An action group is exclusive by default, so checking one key unchecks the others. checkedKey
    // relies on that, and falls back to ByText when none of the other four keys is checked.
    auto *keys = new QActionGroup(this);
    FileName1 = MenuItems::item(Sort1, "FileName1", tr("File Path+Name"), true, false, keys);
    FileSize1 = MenuItems::item(Sort1, "FileSize1", tr("File Size"), true, false, keys);
    FileName2 = MenuItems::item(Sort1, "FileName2", tr("File Name"), true, false, keys);
    FileExtension1 = MenuItems::item(Sort1, "FileExtension1", tr("File Extension"), true, false, keys);
    FilePath1 = MenuItems::item(Sort1, "FilePath1", tr("File Path"), true, false, keys);

    SortOrder1 = bar->addMenu(tr("Sort Order"));
    SortOrder1->setObjectName(QStringLiteral("SortOrder1"));
    // A group of its own lets the order be checked independently of the key. The key commands read
    // the direction from these two items: size sorts descending unless ascending is checked, the
    // others ascending unless descending is checked.
    auto *order = new QActionGroup(this);
    AZAscending1 = MenuItems::item(SortOrder1, "AZAscending1", tr("A..Z Ascending"), true, false, order);
    ZADescending1 = MenuItems::item(SortOrder1, "ZADescending1", tr("Z..A Descending"), true, true, order);

    Font1 = bar->addAction(tr("Font"));
    Font1->setObjectName(QStringLiteral("Font1"));
}

void TfmFiles::connectHandlers()
{
    connect(DriveComboBox1, &TDriveComboBox::changed, this, &TfmFiles::DriveComboBox1Change);
    connect(DirectoryListBox1, &TDirectoryListBox::failed, this, [this](const QString &why) { m_desktop.error(this, why); });
    connect(Button1, &QPushButton::clicked, this, &TfmFiles::Button1Click);
    // Enter in the mask starts the search, as the button does.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        // A disabled button ignores clicks, but this calls the handler directly, so the state has
        // to be tested here.
        if (Button1->isEnabled())
            Button1Click();
    });
    // The selection records the row that StringGrid1Click then uses, so it must arrive before the
    // click.
    connect(StringGrid1, &TStringGrid::cellSelected, this, &TfmFiles::StringGrid1SelectCell);
    connect(StringGrid1, &TStringGrid::clicked, this, &TfmFiles::StringGrid1Click);
    connect(FileName1, &QAction::triggered, this, &TfmFiles::FileName1Click);
    connect(FileSize1, &QAction::triggered, this, &TfmFiles::FileSize1Click);
    connect(FileName2, &QAction::triggered, this, &TfmFiles::FileName2Click);
    connect(FileExtension1, &QAction::triggered, this, &TfmFiles::FileExtension1Click);
    connect(FilePath1, &QAction::triggered, this, &TfmFiles::FilePath1Click);
    connect(AZAscending1, &QAction::triggered, this, &TfmFiles::AZAscending1Click);
    connect(ZADescending1, &QAction::triggered, this, &TfmFiles::ZADescending1Click);
    connect(Font1, &QAction::triggered, this, &TfmFiles::Font1Click);
    connect(Timer1, &QTimer::timeout, this, &TfmFiles::Timer1Timer);
}

void TfmFiles::FormCreate(QChar mainDrive)
{
    Control.SearchBusy = false;
    DriveComboBox1->setDrive(mainDrive);
    StringGrid1->setColumnWidth(0, 350);
    StringGrid1->setColumnWidth(1, 100);
    // The folder list is given its drive here as well, so that it does not depend on the drive box
    // reporting a change.
    DirectoryListBox1->setDrive(mainDrive);
    // The dialog was given the same font when the window was made.
    applyFont(StringGrid1, m_fontDialogFont);
}

void TfmFiles::FormResize()
{
    // An outer width of 592 leaves 552 here, which makes the first three columns 325, 138 and 92
    // wide. They are computed afresh at every resize, whatever widths were set before.
    const int width = outerSize().width() - 40;
    placeInside(StringGrid1, {width, GridHeight});
    StringGrid1->setColumnWidth(0, int(Numbers::roundHalfEven(width * 10.0 / 17.0)));
    StringGrid1->setColumnWidth(1, int(Numbers::roundHalfEven(width / 4.0)));
    StringGrid1->setColumnWidth(2, int(Numbers::roundHalfEven(width / 6.0)));
}

void TfmFiles::resizeEvent(QResizeEvent *event)
{
    DesignWindow::resizeEvent(event);
    FormResize();
}

// Only raises a flag; the running work notices it and stops by itself. SearchFiles and sortNow
// also call this for an Escape that arrives while they hold the input. When nothing runs the flag
// is left alone, so an idle Escape cannot cancel the next sort.
void TfmFiles::FormKeyDown(int key)
{
    if (Control.SearchBusy && key == Qt::Key_Escape)
        Control.CancelRequested = true;
}

void TfmFiles::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event->key());
    // The key goes on to the base class whether or not it cancelled anything.
    DesignWindow::keyPressEvent(event);
}

void TfmFiles::Timer1Timer()
{
    // Brings the window to the front again every six seconds, but only while work is running; an
    // idle window does not take the focus from others.
    if (Control.SearchBusy)
        activateWindow();
}

void TfmFiles::DriveComboBox1Change()
{
    DirectoryListBox1->setDrive(DriveComboBox1->drive());
}

void TfmFiles::StringGrid1SelectCell(int, int row)
{
    SelectedRow = row;
}

void TfmFiles::StringGrid1Click()
{
    // The row keeps the file's path as the walk found it, bytes and case.
    m_recycleBin.click(*StringGrid1, *Panel1, SelectedRow, StringGrid1->rows().fileName(SelectedRow),
                       StringGrid1->rows().identity(SelectedRow));
}

void TfmFiles::Font1Click()
{
    // The dialog works on a copy, so cancelling it leaves the stored font as it was, and the
    // signal below then repeats the earlier colour and size.
    FontChoice choice = m_fontDialogFont;
    if (m_desktop.chooseFont(this, choice)) {
        m_fontDialogFont = choice;
        applyFont(StringGrid1, choice);
    }
    // Confirmed or not, the main window keeps what the dialog holds.
    emit listFontChosen(m_fontDialogFont.color, m_fontDialogFont.font.pointSize());
}

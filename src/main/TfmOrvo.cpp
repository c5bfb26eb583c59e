#include "TfmOrvo.h"

#include "controls/TDice.h"
#include "controls/TPieGraf.h"
#include "game/RandomDiceRoller.h"
#include "main/DriveSummary.h"
#include "system/Numbers.h"
#include "system/Platform.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"
#include "ui/FontFaces.h"
#include "ui/FormActivation.h"
#include "ui/MenuItems.h"
#include "ui/ScreenScaling.h"
#include "ui/TDriveComboBox.h"
#include "ui/WindowFrame.h"
#include "storage/TFmDir.h"
#include "storage/TfmAlldisk.h"
#include "storage/TfmFiles.h"
#include "sysinfo/TfmMem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

namespace {

// The two gauges of the main window share their place in the row and their bevels.
TPieGraf *designGauge(QWidget *client, const char *name, int left, const QString &caption, TColor main,
                      TColor slice)
{
    auto *gauge = new TPieGraf(client);
    gauge->setObjectName(QString::fromLatin1(name));
    gauge->setGeometry(left, 0, 100, 100);
    gauge->setCaption(caption);
    gauge->setBevelInner(BevelPanel::Bevel::Lowered);
    gauge->setBevelOuter(BevelPanel::Bevel::Lowered);
    gauge->setBevelWidth(2);
    gauge->setMainColor(main);
    gauge->setSliceColor(slice);
    return gauge;
}

} // namespace

TfmOrvo::TfmOrvo(Platform &platform, Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_platform(platform)
    , m_desktop(desktop)
    , m_dice(std::make_unique<RandomDiceRoller>())
{
    setObjectName(QStringLiteral("fmOrvo"));
    setWindowTitle(QStringLiteral("Orvo 97"));
    // The dialog starts at the design face, by its name.
    m_fontDialogFont.font = QFont(QStringLiteral("MS Sans Serif"), 8);
    m_fontDialogFont.color = TColors::fromQColor(palette().color(QPalette::WindowText));

    createControls();
    createMenus();
    MenuItems::openFirstOnF10(this);
    connectHandlers();
    setOuterSize(DesignOuterSize);
    move(203, 140);

    m_activation = new FormActivation(this);
    connect(m_activation, &FormActivation::mainFormActivated, this, &TfmOrvo::FormActivate);

    FormCreate();
}

TfmOrvo::~TfmOrvo() = default;

void TfmOrvo::createControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(FontFaces::pointFont(QStringLiteral("System"), 10));
    setCentralWidget(client);

    PieGraf2 = designGauge(client, "PieGraf2", 8, QStringLiteral("Memory"), TColors::Yellow, TColors::Blue);
    PieGraf2->setFont(FontFaces::pointFont(QStringLiteral("Ariel"), 6));
    PieGraf2->setFontColor(4194304);

    PieGraf1 = designGauge(client, "PieGraf1", 112, QStringLiteral("Disk"), 8454016, TColors::Red);
    // The gauge's own font: "Ariel" in an 11-pixel cell.
    PieGraf1->setFontColor(TColors::Black);

    DriveComboBox1 = new TDriveComboBox(m_platform.drives(), client);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setFont(FontFaces::pointFont(QStringLiteral("Arial"), 10));
    DriveComboBox1->setGeometry(216, 0, 81, DriveComboBox1->sizeHint().height());

    Panel1 = new BevelPanel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 104, 289, 33);
    Panel1->setColor(TColors::Black);
    Panel1->setFontColor(TColors::Yellow);
    Panel1->setFont(FontFaces::pointFont(QStringLiteral("MS Sans Serif"), 12));
    Panel1->setBevelOuter(BevelPanel::Bevel::Lowered);
    Panel1->setBevelWidth(2);
    Panel1->setText(QStringLiteral("Panel1"));
    Panel1->setStatusLine(true);
    Panel1->setSaysEachCaption(true);

    auto die = [client](const char *name, const QString &spoken, int left, int value, const char *hint) {
        auto *dice = new TDice(client);
        dice->setObjectName(QString::fromLatin1(name));
        dice->setAccessibleName(spoken);
        dice->setGeometry(left, 72, 30, 30);
        dice->setValue(value);
        dice->Hint = QString::fromLatin1(hint);
        return dice;
    };
    Dice1 = die("Dice1", tr("First die"), 224, 6, "Click to Roll ");
    Dice2 = die("Dice2", tr("Second die"), 256, 1, "Click to Roll");
    Panel2 = new BevelPanel(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(216, 32, 81, SizeModes::GamePanelHeight);

    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    Timer1->start();
}

void TfmOrvo::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &TfmOrvo::Timer1Timer);
    connect(DriveComboBox1, &TDriveComboBox::changed, this, &TfmOrvo::DriveComboBox1Change);
    connect(Megabytes1, &QAction::triggered, this, &TfmOrvo::Megabytes1Click);
    connect(Kilobytes1, &QAction::triggered, this, &TfmOrvo::Kilobytes1Click);
    connect(Bytes1, &QAction::triggered, this, &TfmOrvo::Bytes1Click);
    connect(Total1, &QAction::triggered, this, &TfmOrvo::Total1Click);
    connect(Virtual1, &QAction::triggered, this, &TfmOrvo::Virtual1Click);
    connect(Real1, &QAction::triggered, this, &TfmOrvo::Real1Click);
    connect(GDI2, &QAction::triggered, this, &TfmOrvo::GDI1Click);
    connect(System1, &QAction::triggered, this, &TfmOrvo::System1Click);
    connect(User1, &QAction::triggered, this, &TfmOrvo::User1Click);
    connect(Windows1, &QAction::triggered, this, &TfmOrvo::PieGraf2Click);
    connect(PieGraf2, &TPieGraf::clicked, this, &TfmOrvo::PieGraf2Click);
    connect(DirectorySearch1, &QAction::triggered, this, &TfmOrvo::DirectorySearch1Click);
    connect(PieGraf1, &TPieGraf::clicked, this, &TfmOrvo::DirectorySearch1Click);
    connect(FileSearch1, &QAction::triggered, this, &TfmOrvo::FileSearch1Click);
    connect(AllDisks1, &QAction::triggered, this, &TfmOrvo::AllDisks1Click);
    connect(Small1, &QAction::triggered, this, &TfmOrvo::Small1Click);
    connect(Medium1, &QAction::triggered, this, &TfmOrvo::Medium1Click);
    connect(Large1, &QAction::triggered, this, &TfmOrvo::Large1Click);
    connect(Dice1, &TDice::clicked, this, &TfmOrvo::Dice1Click);
    connect(Dice2, &TDice::clicked, this, &TfmOrvo::Dice1Click);
    // The menu has toggled the mark already; the handler decides by the mark as it was.
    connect(Craps1, &QAction::triggered, this, [this] {
        Craps1->setChecked(!Craps1->isChecked());
        Craps1Click();
    });
    connect(Free1, &QAction::triggered, this, &TfmOrvo::Free1Click);
    connect(UsedSpace1, &QAction::triggered, this, &TfmOrvo::UsedSpace1Click);
    connect(TextFont2, &QAction::triggered, this, &TfmOrvo::TextFont2Click);
    connect(SetDefault1, &QAction::triggered, this, &TfmOrvo::SetDefault1Click);
    connect(FreeSpace1, &QAction::triggered, this, &TfmOrvo::FreeSpace1Click);
    connect(PieSlice1, &QAction::triggered, this, &TfmOrvo::PieSlice1Click);
    connect(TextFont1, &QAction::triggered, this, &TfmOrvo::TextFont1Click);
    connect(SettoDefault1, &QAction::triggered, this, &TfmOrvo::SettoDefault1Click);
    connect(Help1, &QAction::triggered, this, &TfmOrvo::Help1Click);
    connect(ResetSettings1, &QAction::triggered, this, &TfmOrvo::ResetSettings1Click);
    // A logout asks first: the settings are saved then, as a close saves them.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        if (!m_closed)
            SaveSettings();
    });
}

void TfmOrvo::setOuterSize(QSize outer)
{
    m_outerSize = outer;
    const QSize client = WindowFrame::clientSize(outer);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void TfmOrvo::FormCreate()
{
    SettingsCleared = false;
    DirWindowCreated = false;
    TasksWindowCreated = false;
    AllDisksWindowCreated = false;
    ScaleToScreen();
    LoadSettings();
}

void TfmOrvo::ScaleToScreen()
{
    const ScreenScaling::Fit fit = ScreenScaling::fit(m_desktop.screenSize(), m_outerSize);
    if (ScreenScaling::scales(fit))
        scaleBy(fit);
    holdControls();
}

void TfmOrvo::scaleBy(const ScreenScaling::Fit &fit)
{
    setOuterSize(ScreenScaling::windowSize(m_outerSize, fit));
    auto scaleFont = [&fit](QWidget *widget) {
        QFont font = widget->font();
        if (font.pointSize() > 0)
            font.setPointSize(qMax(1, ScreenScaling::fontSize(font.pointSize(), fit)));
        else
            font.setPixelSize(qMax(1, ScreenScaling::fontSize(font.pixelSize(), fit)));
        widget->setFont(font);
    };
    QWidget *client = centralWidget();
    scaleFont(client);
    const auto controls = client->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        // Fonts first: a control whose height follows its font gets it from there.
        if (control->testAttribute(Qt::WA_SetFont))
            scaleFont(control);
        QRect place = ScreenScaling::controlRect(control->geometry(), fit);
        if (control->property("heightFollowsFont").toBool())
            place.setHeight(control->sizeHint().height());
        control->setGeometry(place);
    }
}

void TfmOrvo::holdControls()
{
    // Some layouts end a few pixels below their own client area (the medium
    // one's status panel): the window grows to hold every control, a frame's
    // width to spare (a die counted with the square it takes at its next
    // paint). Where the layout holds them (the drive selector flush with the
    // right edge), its numbers stay. The outer size keeps the layout's numbers.
    QRect used;
    for (const QWidget *control : centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const auto *die = qobject_cast<const TDice *>(control);
        used |= QRect(control->pos(), die ? die->sizeHint() : control->size());
    }
    const QSize client = WindowFrame::clientSize(m_outerSize);
    const auto hold = [](int room, int end) { return end <= room ? room : end + WindowFrame::FrameWidth; };
    const QSize room(hold(client.width(), used.right() + 1), hold(client.height(), used.bottom() + 1));
    resize(room.width(), room.height() + menuBar()->sizeHint().height());
}

void TfmOrvo::setVisible(bool visible)
{
    // Placed before the desktop frames it, so that the frame is what is centred.
    if (visible && !m_shown)
        WindowFrame::centre(this, m_desktop.screenSize(), m_outerSize);
    QMainWindow::setVisible(visible);
}

void TfmOrvo::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The window becomes active once the drive selector's first announcement,
    // which it makes as soon as it is up, has been handled, after any
    // message box that opened.
    connect(DriveComboBox1, &TDriveComboBox::changed, this, &TfmOrvo::FormActivate, Qt::SingleShotConnection);
}

void TfmOrvo::FormActivate()
{
    if (m_closed)
        return; // asked to end while the start-up message box was up
    setWindowTitle(QStringLiteral("Orvo 97 v%1").arg(Version));
    setPanelFontSize(12);
    CurrentDrive = quint8(DriveComboBox1->drive().toUpper().unicode() - u'A' + 1);
    Panel1->setText(DriveSummaryText(CurrentDrive, DriveSummary::Megabytes));
    PieGraf1->setToolTip(Panel1->text());
    PieGraf1->setPercent(quint8(Numbers::roundHalfEven(DriveFreePercent(CurrentDrive))));
    Megabytes1Click();
    Total1Click();
    resetGame();
}

void TfmOrvo::setPanelFontSize(int points)
{
    QFont font = Panel1->font();
    font.setPointSize(points);
    Panel1->setFont(font);
}

void TfmOrvo::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    QMainWindow::closeEvent(event);
    // The secondary windows end with the main window.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TfmOrvo::quitRequested()
{
    if (m_closed)
        return;
    // Not through close(): while long work holds input back, a close from
    // the desktop waits, and a termination request must not.
    m_closed = true;
    FormClose();
    if (m_fmFiles)
        m_fmFiles->stop();
    hide();
    // Every running event loop ends, an open message box's too.
    QCoreApplication::exit(0);
}

void TfmOrvo::FormClose()
{
    SaveSettings();
}

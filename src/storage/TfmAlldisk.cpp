/*
 * Shows the space of the drives from C to Z as pie gauges and sums it up in the window title. The
 * constructor makes the gauges and the Color menu once; each showing then queues FormActivate,
 * which asks for the drive sizes, fills and shows the gauges it needs, fits and centres the
 * window, and announces the result. The colour commands write into m_main, from which the next
 * activation colours the gauges again.
 */
#include "TfmAlldisk.h"

#include "main/DriveSummary.h"
#include "system/Numbers.h"
#include "storage/AllDisksLayout.h"
#include "system/DriveSource.h"
#include "ui/Announcer.h"
#include "ui/Desktop.h"
#include "ui/WindowFrame.h"

#include <QMenuBar>

TfmAlldisk::TfmAlldisk(DriveSource &drives, Desktop &desktop, MainWindow main, QWidget *parent)
    : DesignWindow(desktop, parent)
    , m_drives(drives)
    , m_main(std::move(main))
{
    setObjectName(QStringLiteral("fmAlldisk"));
    setWindowTitle(QStringLiteral("fmAlldisk"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    // The font dialog starts from the font the window itself uses, so its first opening offers
    // what is on screen.
    m_fontDialogFont.font = font;

    QWidget *client = centralWidget();
    client->setFont(font);
    for (int k = 0; k < AllDisksLayout::Gauges; ++k) {
        PieGraf[std::size_t(k)] = new TPieGraf(client);
        PieGraf[std::size_t(k)]->setObjectName(QStringLiteral("PieGraf%1").arg(k + 1));
        PieGraf[std::size_t(k)]->setGeometry(QRect(AllDisksLayout::place(k), QSize(60, 60)));
    }

    Color1 = menuBar()->addMenu(tr("Color"));
    Color1->setObjectName(QStringLiteral("Color1"));
    FreeSpace1 = Color1->addAction(tr("Free Space"));
    FreeSpace1->setObjectName(QStringLiteral("FreeSpace1"));
    UsedSpace1 = Color1->addAction(tr("Used Space"));
    UsedSpace1->setObjectName(QStringLiteral("UsedSpace1"));
    TextFont1 = Color1->addAction(tr("Text Font"));
    TextFont1->setObjectName(QStringLiteral("TextFont1"));
    connect(FreeSpace1, &QAction::triggered, this, &TfmAlldisk::FreeSpace1Click);
    connect(UsedSpace1, &QAction::triggered, this, &TfmAlldisk::UsedSpace1Click);
    connect(TextFont1, &QAction::triggered, this, &TfmAlldisk::TextFont1Click);

    setOuterSize(DesignOuterSize);
    closeOnEscape();
}

void TfmAlldisk::showEvent(QShowEvent *event)
{
    DesignWindow::showEvent(event);
    // Each opening activates the window, once it is up.
    QMetaObject::invokeMethod(this, &TfmAlldisk::FormActivate, Qt::QueuedConnection);
}

void TfmAlldisk::FormActivate()
{
    // C to Z at once: drives that do not answer share one deadline.
    QList<char> letters;
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        letters << letter;
    // The answers are matched to the letters by index below, so there must be one for each letter,
    // in the same order.
    const QList<DriveSpace> sizes = m_drives.spaces(letters);
    QList<int> listed;
    for (qsizetype i = 0; i < letters.size() && listed.size() < AllDisksLayout::Gauges; ++i) {
        // A drive with no readable size is left out. The others are kept as numbers counted from A
        // as 1: 'C' is 67, so it is listed as 3, and 64 + 3 gives the letter back further down.
        if (sizes[i].totalBytes > 0)
            listed << letters[i] - 64;
    }

    std::int64_t total = 0, free = 0;
    int shown = 0;
    for (int k = 0; k < AllDisksLayout::Gauges; ++k) {
        TPieGraf *gauge = PieGraf[std::size_t(k)];
        gauge->setMainColor(m_main.allColor);
        gauge->setSliceColor(m_main.allSlice);
        // Hidden before anything is decided, so that a gauge filled at an earlier opening does not
        // stay on view when fewer drives are listed now.
        gauge->hide();
        if (k >= listed.size())
            continue; // no drive: it keeps its earlier figures
        const int drive = listed[k];
        // A figure that cannot be read enters the sums as -1.
        const DriveSpace space = DriveSummary::bounded(m_drives.space(char(64 + drive)));
        total = Numbers::saturatingAdd(total, space.totalBytes);
        free = Numbers::saturatingAdd(free, space.freeBytes);
        // The gauge holds the free share, not the used one. The cast keeps only 0 to 255, so
        // freePercent has to stay within that range.
        gauge->setPercent(quint8(Numbers::roundHalfEven(m_main.freePercent(drive))));
        gauge->setToolTip(m_main.summary(drive));
        gauge->show();
        // The list has no gaps, so the gauges on view are the first ones of the array; the
        // announcement below counts on that.
        ++shown;
        gauge->setCaption(QStringLiteral("Drive ") + QChar(64 + drive));
    }
    // Only the height follows the number of gauges. This comes before the centring, which works
    // from the new outer size.
    setOuterSize({outerSize().width(), AllDisksLayout::height(shown, outerSize().height())});
    // Centred as it now is, by the frame the desktop drew where it did.
    WindowFrame::centre(this, m_desktop.screenSize(), outerSize());
    // Used space is the total less the free space, in units of 1048576 bytes. With 1000 such units
    // in all and 400 free, the title reads "600Mb /1000 Mb used/total".
    setWindowTitle(QStringLiteral("%1Mb /%2 Mb used/total")
                       .arg(Numbers::divRoundHalfEven(total - free, 1048576))
                       .arg(Numbers::divRoundHalfEven(total, 1048576)));
    // The gauges are what the window shows: said as they read, once it is up.
    QStringList read;
    for (int k = 0; k < shown; ++k)
        read << PieGraf[std::size_t(k)]->caption() + u' ' + QString::number(PieGraf[std::size_t(k)]->percent()) + u'%';
    Announcer::say(this, read.join(QStringLiteral(", ")));
}

// Both colour commands share this dialog and the colour it last confirmed. The argument refers to
// a field of m_main, so a confirmed colour is stored there directly; false means that nothing was
// changed.
bool TfmAlldisk::chooseColor(TColor &color)
{
    TColor chosen = m_colorDialogColor;
    if (!m_desktop.chooseColor(this, chosen))
        return false;
    // Stored before the signal is sent, because the signal carries both colours out of m_main, and
    // one of them is the field just written.
    m_colorDialogColor = color = chosen;
    emit colorsChosen(m_main.allColor, m_main.allSlice);
    return true;
}

void TfmAlldisk::FreeSpace1Click()
{
    if (!chooseColor(m_main.allColor))
        return;
    for (TPieGraf *gauge : PieGraf)
        gauge->setMainColor(m_main.allColor);
}

void TfmAlldisk::UsedSpace1Click()
{
    if (!chooseColor(m_main.allSlice))
        return;
    for (TPieGraf *gauge : PieGraf)
        gauge->setSliceColor(m_main.allSlice);
}

void TfmAlldisk::TextFont1Click()
{
    FontChoice choice = m_fontDialogFont;
    if (!m_desktop.chooseFont(this, choice))
        return;
    m_fontDialogFont = choice;
    // Hidden gauges get the font too. FormActivate sets colours but no font, so a gauge shown at a
    // later opening has to have it already.
    for (TPieGraf *gauge : PieGraf) {
        gauge->setFont(choice.font);
        gauge->setFontColor(choice.color);
    }
}

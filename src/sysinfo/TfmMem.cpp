#include "TfmMem.h"

#include "sysinfo/TSysInfo.h"
#include "sysinfo/TWindowsList.h"
#include "system/Platform.h"
#include "ui/AccessibleFactory.h"
#include "ui/BevelPanel.h"
#include "ui/FontChoice.h"
#include "ui/FontFaces.h"
#include "ui/TColor.h"
#include "ui/WindowFrame.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>

namespace {

// Assistive technology sees the Memory Screen as a window, as it sees the others.
class TfmMemAccessible : public QAccessibleWidget
{
public:
    explicit TfmMemAccessible(TfmMem *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }
};

BevelPanel *blackPanel(QWidget *parent, const char *name, int top, int pixels)
{
    auto *panel = new BevelPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(24, top, 273, 41);
    panel->setColor(TColors::Black);
    panel->setFontColor(TColors::Yellow);
    panel->setFont(FontFaces::pixelFont(QStringLiteral("Arial"), pixels));
    return panel;
}

// Two lines of the window's font, and the gap above them.
constexpr int NoticeHeight = 30;

} // namespace

TfmMem::TfmMem(Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    installAccessible<TfmMemAccessible, TfmMem>();
    setObjectName(QStringLiteral("fmMem"));
    setWindowTitle(QStringLiteral("Memory Screen"));
    // Nothing to cancel here: Escape closes, as on the desktop's other windows.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    Panel2 = blackPanel(this, "Panel2", 16, 13);
    Panel2->setText(QStringLiteral("Panel2"));

    Panel1 = blackPanel(this, "Panel1", 56, 12);
    Panel1->setBevelOuter(BevelPanel::Bevel::Lowered);
    Panel1->setBevelInner(BevelPanel::Bevel::Lowered);
    Panel1->setBevelWidth(2);
    Panel1->setText(QStringLiteral("Windows 95  Tasks Currently running"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(tr("Windows"));
    ListBox1->setGeometry(24, 96, 273, 97);
    ListBox1->setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 15));
    ListBox1->setUniformItemSizes(true);
    setTextColor(ListBox1, 10485760); // navy

    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setWordWrap(true);
    Notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Notice->hide();

    WindowsList1 = new TWindowsList(platform.windows(), this);
    WindowsList1->setAcceptEmptyNames(false);
    SysInfo1 = new TSysInfo(platform, this);

    resize(WindowFrame::clientSize(DesignOuterSize, false));
    FormResize(); // a hidden window gets its resize event only when shown
}

int TfmMem::outerWidth() const
{
    return width() + 2 * WindowFrame::FrameWidth;
}

void TfmMem::FormActivate()
{
    // The desktop is read while events go on: the activation that comes with
    // the showing finds a list already being made.
    if (m_refreshing)
        return;
    m_refreshing = true;
    WindowsList1->RefreshList();
    m_refreshing = false;
    ListBox1->clear();
    const QList<TWindowsList::Entry> &windows = WindowsList1->TheWindowsList();
    int count = 0;
    for (const TWindowsList::Entry &entry : windows) {
        if (count == ShownWindows)
            break;
        auto *item = new QListWidgetItem(entry.text, ListBox1);
        item->setSizeHint(QSize(0, 16));
        ++count;
    }
    if (windows.size() > count) { // the tasks counted are those shown
        auto *more = new QListWidgetItem(tr("… and %1 more windows").arg(windows.size() - count), ListBox1);
        more->setSizeHint(QSize(0, 16));
    }
    Panel2->setText(SysInfo1->TotalMemory() + QStringLiteral("/ ") + QString::number(count)
                    + QStringLiteral(" tasks"));
    showNotice(WindowsList1->gap());
}

// The window grows by the notice, so that the list keeps its height.
void TfmMem::showNotice(WindowSource::Gap gap)
{
    const bool partial = gap != WindowSource::Gap::None;
    switch (gap) {
    case WindowSource::Gap::None:
        break;
    case WindowSource::Gap::Withheld:
        Notice->setText(tr("This desktop does not tell other programs its windows: the list holds only X11 "
                           "windows and this program's own."));
        break;
    case WindowSource::Gap::NoAnswer:
        Notice->setText(tr("The desktop did not answer in time: the list holds only X11 windows and this "
                           "program's own."));
        break;
    case WindowSource::Gap::Broken:
        Notice->setText(tr("The desktop broke the connection: the list holds only X11 windows and this "
                           "program's own."));
        break;
    }
    ListBox1->setAccessibleDescription(partial ? Notice->text() : QString());
    if (Notice->isVisibleTo(this) == partial)
        return;
    Notice->setVisible(partial);
    resize(width(), height() + (partial ? NoticeHeight : -NoticeHeight));
    FormResize();
}

void TfmMem::FormResize()
{
    const int notice = Notice->isVisibleTo(this) ? NoticeHeight : 0;
    ListBox1->resize(outerWidth() - 40, std::max(0, height() - 102 - notice));
    Panel2->resize(ListBox1->width(), Panel2->height());
    Panel1->resize(ListBox1->width(), Panel1->height());
    Notice->setGeometry(ListBox1->x(), ListBox1->geometry().bottom() + 5, ListBox1->width(), NoticeHeight - 5);
}

void TfmMem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TfmMem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

#include "TfmMem.h"

#include "sysinfo/TSysInfo.h"
#include "sysinfo/TWindowsList.h"
#include "sysinfo/TaskNotice.h"
#include "system/Platform.h"
#include "ui/AccessibleFactory.h"
#include "ui/Announcer.h"
#include "ui/BevelPanel.h"
#include "ui/BusyWork.h"
#include "ui/Desktop.h"
#include "ui/FontChoice.h"
#include "ui/FontFaces.h"
#include "ui/TColor.h"
#include "ui/WindowFrame.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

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
    // Only the left edge, top and height last; FormResize() sets the width. The rows share their
    // border line: a panel at 16 with height 41 ends at 57, the next starts at 56, and the list
    // starts at 96 where that one ends at 97.
    panel->setGeometry(24, top, 273, 41);
    panel->setColor(TColors::Black);
    panel->setFontColor(TColors::Yellow);
    panel->setFont(FontFaces::pixelFont(QStringLiteral("Arial"), pixels));
    return panel;
}

// Between the list and the notice, and the notice and its button.
constexpr int NoticeGap = 5;
constexpr int ButtonGap = 4;

} // namespace

TfmMem::TfmMem(Platform &platform, Desktop *desktop, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_platform(platform)
    , m_desktop(desktop)
{
    installAccessible<TfmMemAccessible, TfmMem>();
    setObjectName(QStringLiteral("fmMem"));
    setWindowTitle(QStringLiteral("Memory Screen"));
    // Nothing to cancel here: Escape closes, as on the desktop's other windows.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    setFont(FontFaces::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    Panel2 = blackPanel(this, "Panel2", 16, 13);
    Panel2->setStatusLine(true);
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
    SwitchOn = new QPushButton(TaskNotice::switchOnText(), this);
    SwitchOn->setObjectName(QStringLiteral("SwitchOn"));
    SwitchOn->hide();
    connect(SwitchOn, &QPushButton::clicked, this, &TfmMem::switchHelperOn);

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
    // The panels read with the list, and why it is partial where it is.
    Announcer::say(this, Panel1->text());
    Announcer::say(this, Panel2->text());
    Announcer::say(this, Notice->text());
}

// The window grows by the notice, so that the list keeps its height.
void TfmMem::showNotice(WindowSource::Gap gap)
{
    const QString text = TaskNotice::text(gap);
    Notice->setText(text);
    Notice->setVisible(!text.isEmpty());
    SwitchOn->setVisible(m_desktop && TaskNotice::offersHelper(gap));
    ListBox1->setAccessibleDescription(text);
    // Measured only now, because noticeHeight() depends on the text and on which of the two
    // widgets were just shown or hidden.
    const int height = noticeHeight(ListBox1->width());
    if (height != m_noticeHeight) {
        // Only the difference is applied, so a height the user chose is kept: a notice going from
        // 0 to 40 pixels adds 40, and its going away later takes 40 off again.
        resize(width(), this->height() + height - m_noticeHeight);
        m_noticeHeight = height;
    }
    // Needed even when the height stayed the same, since no resize event comes then, and a hidden
    // window gets its event only on showing.
    FormResize();
}

int TfmMem::noticeHeight(int width) const
{
    // isHidden() tells of the label's own state, while isVisible() would be false as long as the
    // window itself is not on screen. With a text of 26 pixels and a button of 22 the result is 5
    // + 26 + 4 + 22 = 57.
    if (Notice->isHidden())
        return 0;
    int height = NoticeGap + Notice->heightForWidth(width);
    if (!SwitchOn->isHidden())
        height += ButtonGap + SwitchOn->sizeHint().height();
    return height;
}

// The user is asked first: the helper tells this program every title.
void TfmMem::switchHelperOn()
{
    if (!m_desktop || !m_desktop->ask(this, TaskNotice::consentText()))
        return;
    const WindowSource &windows = m_platform.windows();
    auto on = std::make_shared<std::atomic<bool>>(false);
    const BusyWork::Result ended =
        BusyWork::run({}, [&windows, on](const std::atomic<bool> &) { *on = windows.switchHelperOn(); });
    if (!ended && ended.refused.isEmpty())
        return; // given up: the desktop's answer is not waited for
    if (!ended) {
        // No thread to spare: GNOME is asked here, within the same budget.
        try {
            *on = windows.switchHelperOn();
        } catch (const std::bad_alloc &) {
            m_desktop->error(this, ended.refused);
            return;
        }
    }
    if (!*on) {
        m_desktop->error(this, TaskNotice::refusedText());
        return;
    }
    FormActivate();
}

void TfmMem::FormResize()
{
    // A narrower window takes more lines of notice, from the list.
    const int width = outerWidth() - 40;
    // With a height of 200 and a notice of 40 the list gets 58: from 96 it reaches 154, the notice
    // 194, and 6 pixels stay free below. The floor of 0 serves windows too low for that.
    ListBox1->resize(width, std::max(0, height() - 102 - noticeHeight(width)));
    Panel2->resize(ListBox1->width(), Panel2->height());
    Panel1->resize(ListBox1->width(), Panel1->height());
    // bottom() is the last row inside the rectangle, hence the 1: a list at 96 with height 58 has
    // its bottom at 153, and the notice starts at 159.
    const int top = ListBox1->geometry().bottom() + 1 + NoticeGap;
    const int textHeight = Notice->heightForWidth(ListBox1->width());
    Notice->setGeometry(ListBox1->x(), top, ListBox1->width(), textHeight);
    SwitchOn->resize(SwitchOn->sizeHint());
    // The gaps used here must match those noticeHeight() adds up, or the button would leave the
    // room kept for it.
    SwitchOn->move(ListBox1->x(), top + textHeight + ButtonGap);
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

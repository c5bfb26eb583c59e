#include "WaylandSession.h"

#include "main/TfmOrvo.h"
#include "support/FakePlatform.h"
#include "sysinfo/TfmMem.h"
#include "system/linux/windows/LinuxWindowSource.h"
#include "ui/BevelPanel.h"
#include "ui/QtDesktop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// Made-up drives and memory, but the desktop's real window list.
class SessionPlatform : public FakePlatform
{
public:
    WindowSource &windows() override { return session; }
    // This test's compositor. Headless KWin paints without a GPU here and
    // answers a new client slowly: its listings get longer than the program's.
    LinuxWindowSource session{qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                              WaylandSession::compositor->kind() == Compositor::Kind::KWin
                                  ? std::chrono::milliseconds(5000)
                                  : LinuxWindowSource::DefaultBudget};
};

TfmMem *memoryScreen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *mem = qobject_cast<TfmMem *>(w))
            return mem;
    }
    return nullptr;
}

QStringList listed(const QListWidget *list)
{
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

} // namespace

// The program as a native client of sway or KWin: its Memory Screen lists
// the desktop's windows, its own among them, and counts what it lists.
TEST(WaylandProgram, TheMemoryScreenListsTheDesktopsWindows)
{
    Compositor &session = *WaylandSession::compositor;
    // foot crashes under KWin; weston's terminal takes its title from its shell.
    if (session.kind() != Compositor::Kind::KWin)
        session.start(QStringLiteral("foot"), {QStringLiteral("--title"), QStringLiteral("A terminal"), QStringLiteral("cat")});
    else
        session.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("A terminal")});
    session.start(QStringLiteral("xlogo"), {QStringLiteral("-title"), QStringLiteral("An X client")});
    SessionPlatform platform;
    QtDesktop desktop;
    TfmOrvo fmOrvo(platform, desktop);
    fmOrvo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fmOrvo));
    fmOrvo.Windows1->trigger();
    TfmMem *mem = memoryScreen();
    ASSERT_NE(mem, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mem));
    // The desktop shows our titles followed by the free memory, which moves.
    const QStringList wanted{fmOrvo.windowTitle() + QStringLiteral(" — "), mem->windowTitle() + QStringLiteral(" — "),
                             QStringLiteral("A terminal"), QStringLiteral("An X client")};
    QStringList titles;
    auto count = [&titles](const QString &start) {
        return std::count_if(titles.begin(), titles.end(), [&](const QString &t) { return t.startsWith(start); });
    };
    Compositor::waitFor([&] {
        mem->FormActivate(); // as moving to the window does
        titles = listed(mem->ListBox1);
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &t) { return count(t) > 0; });
    });
    for (const QString &title : wanted)
        EXPECT_EQ(count(title), 1) << qPrintable(title) << " in " << qPrintable(titles.join(u'|'));
    EXPECT_TRUE(mem->Panel2->text().endsWith(QStringLiteral("/ %1 tasks").arg(titles.size())))
        << qPrintable(mem->Panel2->text());
    EXPECT_FALSE(mem->Notice->isVisible()); // sway, KWin and labwc tell their windows
    mem->close();
}

// The storage windows on Wayland: each opens modal over the hidden main
// window, and a real Escape from the desktop's keyboard closes it.
class WaylandModal : public testing::TestWithParam<const char *>
{
};

TEST_P(WaylandModal, OpensModalAndClosesWithTheKeyboard)
{
    Compositor &session = *WaylandSession::compositor;
    FakePlatform platform;
    QtDesktop desktop;
    TfmOrvo fmOrvo(platform, desktop);
    fmOrvo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fmOrvo));
    QWidget *opened = nullptr;
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isExposed()
            || !modal->isActiveWindow())
            return;
        opened = modal;
        press.stop();
        pressed = true;
        pressKeys(session, {QStringLiteral("Escape")});
    });
    press.start(50);
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->hide();
    });
    hung.start(10000);
    const QString command = QString::fromLatin1(GetParam());
    fmOrvo.findChild<QAction *>(command)->trigger(); // returns when the window closes
    EXPECT_TRUE(hung.isActive()) << "Escape did not close the window";
    ASSERT_NE(opened, nullptr) << "no modal window came up";
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(opened->isVisible());
    EXPECT_TRUE(fmOrvo.isVisible()); // back after the modal window
}

INSTANTIATE_TEST_SUITE_P(EachStorageWindow, WaylandModal, testing::Values("DirectorySearch1", "AllDisks1"));

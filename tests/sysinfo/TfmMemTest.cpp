#include "sysinfo/TfmMem.h"

#include "support/FakePlatform.h"
#include "support/PidsLimit.h"
#include "support/ScriptedDesktop.h"
#include "sysinfo/TSysInfo.h"
#include "ui/BevelPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <thread>

TEST(TfmMem, LayoutAndTaskLine)
{
    FakePlatform platform;
    platform.memorySource.figures.totalPhys = 16384 * 1024;
    for (int i = 1; i <= 12; ++i)
        platform.windowSource.list << TopLevelWindow{std::uint64_t(i), QStringLiteral("Task %1").arg(i)};
    platform.windowSource.list.insert(3, TopLevelWindow{99, QString()}); // untitled: not a task
    TfmMem form(platform);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Memory Screen"));
    EXPECT_EQ(form.Panel1->text(), QStringLiteral("Windows 95  Tasks Currently running"));
    EXPECT_EQ(form.Panel2->text(), QStringLiteral("Panel2"));
    EXPECT_EQ(form.ListBox1->geometry(), QRect(24, 96, 309, 97)); // the resize rule at the design size

    form.FormActivate();
    EXPECT_EQ(form.Panel2->text(), QStringLiteral("16384 KB/ 12 tasks"));
    ASSERT_EQ(form.ListBox1->count(), 12);
    EXPECT_EQ(form.ListBox1->item(0)->text(), QStringLiteral("Task 1"));
    EXPECT_EQ(form.ListBox1->item(11)->text(), QStringLiteral("Task 12"));

    platform.windowSource.list.clear();
    form.FormActivate();
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_EQ(form.Panel2->text(), QStringLiteral("16384 KB/ 0 tasks"));

    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    platform.windowSource.list = {{1, QStringLiteral("Orvo 97 v2")}, {2, QStringLiteral("Terminal")}};
    form.FormActivate();
    form.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/memory-screen.png"));
}

TEST(TfmMem, ResizeFitsTheListAndPanels)
{
    FakePlatform platform;
    TfmMem form(platform);
    form.show();
    // An outer size of 400 x 300: the client area inside a 4-pixel frame and a caption.
    form.resize(400 - 8, 300 - 27);
    EXPECT_EQ(form.outerWidth(), 400);
    EXPECT_EQ(form.ListBox1->width(), 360);
    EXPECT_EQ(form.ListBox1->height(), 273 - 102);
    EXPECT_EQ(form.Panel1->width(), 360);
    EXPECT_EQ(form.Panel2->width(), 360);
    EXPECT_EQ(form.ListBox1->pos(), QPoint(24, 96));
}

TEST(TfmMem, AFrameToAssistiveTechnology)
{
    FakePlatform platform;
    platform.windowSource.list = {{1, QStringLiteral("Terminal")}};
    TfmMem form(platform);
    form.FormActivate();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window); // a frame on the accessibility bus
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Memory Screen"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(form.ListBox1);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Windows"));
}

TEST(TfmMem, EachShowingFillsTheList)
{
    FakePlatform platform;
    platform.windowSource.list = {{1, QStringLiteral("Terminal")}, {2, QStringLiteral("Editor")}};
    TfmMem form(platform);
    form.show(); // no activation needed
    EXPECT_EQ(form.ListBox1->count(), 2);
    EXPECT_NE(form.Panel2->text(), QStringLiteral("Panel2"));
    form.hide();
    platform.windowSource.list << TopLevelWindow{3, QStringLiteral("Mail")};
    form.show();
    EXPECT_EQ(form.ListBox1->count(), 3);
}

// A hundred thousand windows: the first thousand are listed and counted, and
// a last line says how many more there are.
TEST(TfmMem, AHugeListShowsItsFirstWindowsAndSaysHowManyMore)
{
    FakePlatform platform;
    for (int i = 0; i < 100'000; ++i)
        platform.windowSource.list << TopLevelWindow{std::uint64_t(i + 1), QStringLiteral("Window %1").arg(i)};
    TfmMem form(platform);
    form.show();
    ASSERT_EQ(form.ListBox1->count(), TfmMem::ShownWindows + 1);
    EXPECT_EQ(form.ListBox1->item(0)->text(), QStringLiteral("Window 0"));
    EXPECT_EQ(form.ListBox1->item(TfmMem::ShownWindows - 1)->text(), QStringLiteral("Window 999"));
    EXPECT_EQ(form.ListBox1->item(TfmMem::ShownWindows)->text(), QStringLiteral("… and 99000 more windows"));
    EXPECT_TRUE(form.Panel2->text().endsWith(QStringLiteral("/ 1000 tasks"))) << qPrintable(form.Panel2->text());
}

// A desktop slow to answer is read on a worker while the window's events go
// on: a timer fires, and the activation that follows the showing starts no
// second read. Escape gives up waiting: the list then holds what is known
// here, and says that the desktop did not answer.
TEST(TfmMem, ADesktopSlowToAnswerIsReadWhileEventsGoOn)
{
    FakePlatform platform;
    platform.windowSource.list = {{1, QStringLiteral("Terminal")}, {2, QStringLiteral("Editor")}};
    platform.windowSource.hold();
    TfmMem form(platform);
    bool ticked = false;
    QTimer::singleShot(50, &form, [&] {
        ticked = true;
        form.FormActivate();
        platform.windowSource.release();
    });
    form.show();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(platform.windowSource.readCount(), 1);
    EXPECT_NE(platform.windowSource.lastReader(), std::this_thread::get_id());
    EXPECT_EQ(form.ListBox1->count(), 2);
    EXPECT_FALSE(form.Notice->isVisible());

    platform.windowSource.hold();
    QTimer::singleShot(50, &form, [&] { QTest::keyClick(form.ListBox1, Qt::Key_Escape); });
    form.FormActivate();
    EXPECT_TRUE(form.isVisible()) << "Escape closed the window instead of giving up the wait";
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_TRUE(form.Notice->isVisible());
    EXPECT_TRUE(form.Notice->text().startsWith(u"The desktop did not answer in time"));
    platform.windowSource.release();
    QTRY_VERIFY(platform.windowSource.allReadsEnded());
}

// A desktop that withholds its windows: the window says so below the list,
// growing to make room, and says nothing once the desktop tells again.
TEST(TfmMem, SaysWhenTheDesktopWithholdsItsWindows)
{
    FakePlatform platform;
    platform.windowSource.list = {{1, QStringLiteral("Orvo 97 v2")}};
    TfmMem form(platform);
    form.show();
    const QSize size = form.size();
    const QRect list = form.ListBox1->geometry();
    EXPECT_FALSE(form.Notice->isVisible());

    platform.windowSource.listGap = WindowSource::Gap::Withheld;
    form.FormActivate();
    EXPECT_TRUE(form.Notice->isVisible());
    EXPECT_TRUE(form.Notice->text().startsWith(u"This desktop does not tell other programs its windows"));
    EXPECT_EQ(form.ListBox1->geometry(), list) << "the list gave up its room";
    EXPECT_GT(form.height(), size.height());
    EXPECT_GE(form.Notice->geometry().top(), list.bottom());
    EXPECT_LE(form.Notice->geometry().bottom(), form.height());
    EXPECT_EQ(form.Notice->width(), list.width());
    EXPECT_EQ(form.ListBox1->accessibleDescription(), form.Notice->text());
    EXPECT_EQ(form.Panel2->text().right(7), QStringLiteral("1 tasks")); // the texts stay as they are
    form.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/memory-screen-partial.png"));

    // Again: the list keeps its room, and each reason says what it is, in
    // full, within the window.
    using Gap = WindowSource::Gap;
    const QString own = QStringLiteral("the list holds only X11 windows and this program's own.");
    const std::pair<Gap, QString> notices[]{
        {Gap::NoAnswer, QStringLiteral("The desktop did not answer in time: ") + own},
        {Gap::Broken, QStringLiteral("The desktop broke the connection: ") + own},
        {Gap::NoConnection, QStringLiteral("No connection to the desktop could be made: ") + own},
        {Gap::HelperOff,
         QStringLiteral("GNOME tells its windows only to the Orvo 97 helper, which is switched off: ") + own},
        {Gap::HelperAfterLogin, QStringLiteral("The Orvo 97 helper was installed after this login, and GNOME finds "
                                               "it at the next one: until then ") + own},
        {Gap::ExtensionsOff,
         QStringLiteral("All GNOME extensions are switched off, the Orvo 97 helper among them: ") + own},
        {Gap::HelperFailed, QStringLiteral("GNOME could not start the Orvo 97 helper: ") + own},
        {Gap::HelperOutOfDate, QStringLiteral("The Orvo 97 helper was made for another version of GNOME, which does "
                                              "not start it: install the Orvo 97 helper made for this one (the "
                                              "package of this release). Until then ") + own},
        {Gap::HelperRefused,
         QStringLiteral("The Orvo 97 helper answers only the installed program, and this is another copy: ") + own},
        {Gap::HelperReplaced, QStringLiteral("Orvo 97 was upgraded since it started, and the Orvo 97 helper answers "
                                             "only the program as installed now: restart Orvo 97 to list every "
                                             "window. Until then ") + own},
        {Gap::Withheld, QStringLiteral("This desktop does not tell other programs its windows: ") + own}};
    for (const auto &[gap, notice] : notices) {
        platform.windowSource.listGap = gap;
        form.FormActivate();
        EXPECT_EQ(form.ListBox1->geometry(), list);
        EXPECT_EQ(form.Notice->text(), notice);
        EXPECT_EQ(form.ListBox1->accessibleDescription(), form.Notice->text());
        EXPECT_GE(form.Notice->height(), form.Notice->heightForWidth(form.Notice->width()));
        EXPECT_LE(form.Notice->geometry().bottom(), form.height());
        EXPECT_FALSE(form.SwitchOn->isVisible()) << "no desktop to ask the user";
    }
    // With a desktop to ask the user, the helper is offered where switching
    // it on helps: where it is off, not where GNOME finds it at the next login.
    ScriptedDesktop desktop;
    TfmMem asking(platform, &desktop);
    asking.show();
    for (const auto &[gap, notice] : notices) {
        platform.windowSource.listGap = gap;
        asking.FormActivate();
        EXPECT_EQ(asking.SwitchOn->isVisible(), gap == Gap::HelperOff) << qPrintable(notice);
    }

    platform.windowSource.listGap = WindowSource::Gap::None;
    form.FormActivate();
    EXPECT_FALSE(form.Notice->isVisible());
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.ListBox1->geometry(), list);
}

// Where GNOME's helper is off, the notice offers to switch it on. The user
// is asked first; a desktop that refuses is reported; once on, the list is
// whole and the window back to its size.
TEST(TfmMem, OffersToSwitchTheGnomeHelperOnAfterAsking)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.windowSource.list = {{1, QStringLiteral("Orvo 97 v2")}};
    TfmMem form(platform, &desktop);
    form.show();
    const QSize whole = form.size();
    const QRect list = form.ListBox1->geometry();

    platform.windowSource.listGap = WindowSource::Gap::HelperOff;
    form.FormActivate();
    ASSERT_TRUE(form.SwitchOn->isVisible());
    EXPECT_EQ(form.ListBox1->geometry(), list);
    EXPECT_GT(form.SwitchOn->geometry().top(), form.Notice->geometry().bottom());
    EXPECT_LE(form.SwitchOn->geometry().bottom(), form.height());
    EXPECT_TRUE(form.SwitchOn->isEnabled());
    form.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/memory-screen-helper-off.png"));

    desktop.askAnswers = {false};
    form.SwitchOn->click();
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_EQ(desktop.questions[0], QStringLiteral("The Orvo 97 helper lets Orvo 97 read the title of every window "
                                                   "of this session; it answers no other program. Switch it on?"));
    EXPECT_EQ(platform.windowSource.switchOns, 0) << "switched on without the user's word";
    EXPECT_TRUE(form.SwitchOn->isVisible());

    platform.windowSource.helperComesOn = false;
    desktop.askAnswers = {true};
    form.SwitchOn->click();
    EXPECT_EQ(platform.windowSource.switchOns, 1);
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("GNOME did not switch the Orvo 97 helper on")});
    EXPECT_TRUE(form.SwitchOn->isVisible());

    platform.windowSource.helperComesOn = true;
    desktop.askAnswers = {true};
    form.SwitchOn->click();
    EXPECT_EQ(platform.windowSource.switchOns, 2);
    EXPECT_FALSE(form.Notice->isVisible());
    EXPECT_FALSE(form.SwitchOn->isVisible());
    EXPECT_EQ(form.size(), whole);
    EXPECT_EQ(form.ListBox1->geometry(), list);
    EXPECT_EQ(form.ListBox1->count(), 1);
}

// With no thread to be had, GNOME is asked from the window itself: the box
// says GNOME's answer, which it did get.
TEST(TfmMem, WithoutAThreadTheGnomeHelperIsSwitchedOnAllTheSame)
{
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.windowSource.list = {{1, QStringLiteral("Orvo 97 v2")}};
    platform.windowSource.listGap = WindowSource::Gap::HelperOff;
    TfmMem form(platform, &desktop);
    form.show();
    form.FormActivate();
    ASSERT_TRUE(form.SwitchOn->isVisible());
    for (const bool comesOn : {false, true}) {
        platform.windowSource.helperComesOn = comesOn;
        desktop.askAnswers = {true};
        desktop.errors.clear();
        {
            const PidsLimit limit;
            if (!limit.applied())
                GTEST_SKIP() << "no pids cgroup to hold the threads here (needs root)";
            form.SwitchOn->click();
        }
        EXPECT_EQ(platform.windowSource.switchOns, comesOn ? 2 : 1);
        EXPECT_EQ(desktop.errors,
                  comesOn ? QStringList{} : QStringList{QStringLiteral("GNOME did not switch the Orvo 97 helper on")});
        EXPECT_EQ(form.SwitchOn->isVisible(), !comesOn);
    }
}

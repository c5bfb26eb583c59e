#include "sysinfo/TfmMem.h"

#include "support/FakePlatform.h"
#include "sysinfo/TSysInfo.h"
#include "ui/BevelPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QListWidget>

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

    // Again: no second growth, but each reason says what it is.
    for (const auto &[gap, start] : {std::pair{WindowSource::Gap::NoAnswer, u"The desktop did not answer in time"},
                                     std::pair{WindowSource::Gap::Broken, u"The desktop broke the connection"}}) {
        platform.windowSource.listGap = gap;
        form.FormActivate();
        EXPECT_EQ(form.ListBox1->geometry(), list);
        EXPECT_TRUE(form.Notice->text().startsWith(start)) << qPrintable(form.Notice->text());
        EXPECT_EQ(form.ListBox1->accessibleDescription(), form.Notice->text());
    }

    platform.windowSource.listGap = WindowSource::Gap::None;
    form.FormActivate();
    EXPECT_FALSE(form.Notice->isVisible());
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.ListBox1->geometry(), list);
}

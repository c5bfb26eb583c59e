/*
 * Checks the main window itself: its layout and scaling, menus, memory modes, title, gauge colours
 * and fonts, help and keyboard. The fixture's window() builds a window for a given screen, and the
 * tests then trigger its actions or call its handlers directly, with memory figures from the fake
 * platform and dialog answers from the scripted desktop. Results are read from the public controls
 * and from what the desktop recorded. Many tests call FormActivate() first, because activation is
 * what selects the Total mode and fills the panel and title.
 */
#include "main/TfmOrvo.h"

#include "controls/TDice.h"
#include "controls/TPieGraf.h"
#include "main/OrvoApp.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "ui/BevelPanel.h"
#include "ui/FormActivation.h"
#include "ui/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace {

// The free-memory text is set as the application's display name, while the window's own title
// stays "Orvo 97 v2".
QString title()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

class TfmOrvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Locale and display name belong to the whole process, so without this a test would start
        // with whatever an earlier one had left there.
        QLocale::setDefault(QLocale::c());
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvo 97 for Windows 95"));
    }

    TfmOrvo &window(QSize screen = {640, 480})
    {
        // The screen size must be set before the window is built, since the layout is already
        // scaled to it when the constructor returns. A second call destroys the window of the
        // first, and references to that one dangle.
        desktop.screen = screen;
        form = std::make_unique<TfmOrvo>(platform, desktop);
        return *form;
    }

    FakePlatform platform;
    ScriptedDesktop desktop;
    // As the last member it is destroyed first, while the platform and desktop it was built with
    // still exist.
    std::unique_ptr<TfmOrvo> form;
};

TEST_F(TfmOrvoTest, DesignLayoutOnA640Screen)
{
    TfmOrvo &w = window();
    EXPECT_EQ(w.outerSize(), QSize(320, 188));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvo 97"));
    EXPECT_EQ(w.PieGraf2->geometry(), QRect(8, 0, 100, 100));
    EXPECT_EQ(w.PieGraf1->geometry(), QRect(112, 0, 100, 100));
    EXPECT_EQ(w.Panel1->geometry(), QRect(8, 104, 289, 33));
    EXPECT_EQ(w.PieGraf2->caption(), QStringLiteral("Memory"));
    EXPECT_EQ(w.PieGraf1->caption(), QStringLiteral("Disk"));
    EXPECT_EQ(w.PieGraf1->percent(), 0);
    EXPECT_EQ(w.PieGraf2->mainColor(), TColors::Yellow);
    EXPECT_EQ(w.PieGraf2->sliceColor(), TColors::Blue);
    EXPECT_EQ(w.PieGraf1->mainColor(), 8454016u);
    EXPECT_EQ(w.PieGraf1->sliceColor(), TColors::Red);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Panel1"));
    EXPECT_EQ(w.Panel1->font().pointSize(), 12);
    EXPECT_EQ(w.Timer1->interval(), 6000);
    EXPECT_TRUE(w.Timer1->isActive());
    // The client area holds every control.
    w.layout()->activate();
    // Panel1 reaches furthest: 104 + 33 = 137 down and 8 + 289 = 297 across.
    EXPECT_GE(w.centralWidget()->height(), 137);
    EXPECT_GE(w.centralWidget()->width(), 297);
}

// The width gives the factor. At 1280 it is 2, so a height of 188 becomes 376, where 1024 / 480
// would have led to about 401.
TEST_F(TfmOrvoTest, ScaledToLargerScreens)
{
    TfmOrvo &w = window({800, 600});
    // The factor is 800 / 640 = 1.25: 320 x 188 becomes 400 x 235, the disk gauge's left edge
    // moves from 112 to 140, and Panel1's 361.25 x 41.25 is taken as 361 x 41.
    EXPECT_EQ(w.outerSize(), QSize(400, 235));
    EXPECT_EQ(w.PieGraf1->geometry(), QRect(140, 0, 125, 125));
    EXPECT_EQ(w.PieGraf2->geometry(), QRect(10, 0, 125, 125));
    EXPECT_EQ(w.Panel1->geometry(), QRect(10, 130, 361, 41));
    EXPECT_EQ(w.Panel1->font().pointSize(), 15);
    // Scaling took the panel's font from 12 to 15 points, but activation selects the Total mode,
    // which sets 12 again.
    w.FormActivate();
    EXPECT_EQ(w.Panel1->font().pointSize(), 12);

    // A 5:4 screen: the height follows the controls, not the screen's height.
    EXPECT_EQ(window({1280, 1024}).outerSize(), QSize(640, 376));
}

TEST_F(TfmOrvoTest, MenusAsTheUserSeesThem)
{
    TfmOrvo &w = window();
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Memory", "Disk", "Options", "Help"}));
    // Help has no menu of its own, so choosing it in the bar triggers the action at once.
    EXPECT_EQ(w.Help1->menu(), nullptr);

    auto captions = [](QMenu *menu) {
        QStringList list;
        for (QAction *a : menu->actions())
            list << a->text();
        return list;
    };
    EXPECT_EQ(captions(w.Memory1), (QStringList{"Whats Running", "Total", "Virtual", "Real", "GDI",
                                                "System", "User", "Pie Graph Colors"}));
    EXPECT_EQ(captions(w.Color2), (QStringList{"Free Space", "Used Space", "Text Font", "Set to Default"}));
    EXPECT_EQ(captions(w.Disk1), (QStringList{"All Disks", "Megabytes", "Kilobytes", "Bytes",
                                              "Directory Search", "File Search", "Pie Graph Colors"}));
    EXPECT_EQ(captions(w.Color1), captions(w.Color2));
    EXPECT_EQ(captions(w.Size1), (QStringList{"Small Orvo", "Medium Orvo", "Large Orvo", "Craps Game",
                                              "Reset Settings"}));

    // Finds the actions at any depth below the window. Just the two starting modes may be checked,
    // and no action has a shortcut, so F1 must reach the help by another way.
    const QList<QAction *> all = w.findChildren<QAction *>();
    for (QAction *a : all) {
        EXPECT_EQ(a->isChecked(), a == w.Total1 || a == w.Megabytes1) << a->objectName().toStdString();
        EXPECT_TRUE(a->shortcut().isEmpty());
    }
    for (QAction *a : {w.Total1, w.Virtual1, w.Real1, w.Free1, w.UsedSpace1, w.TextFont2, w.SetDefault1,
                       w.FreeSpace1, w.PieSlice1, w.TextFont1, w.SettoDefault1, w.Help1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(TfmOrvoTest, FirstShowingCentresAndActivates)
{
    platform.memorySource.figures.memoryLoad = 37;
    TfmOrvo &w = window({800, 600});
    w.show();
    // Activation follows show() through the event loop, so the title is polled until it is no
    // longer the design's "Orvo 97". The checks below rely on activation having run.
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Orvo 97 v2"));
    EXPECT_EQ(w.pos(), QPoint((800 - 400) / 2, (600 - 235) / 2));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Free Total Memory is 63 %"));
    EXPECT_EQ(w.PieGraf2->toolTip(), w.Panel1->text());
    // The source reports the share in use, 37, while gauge, panel and title show the free share,
    // 100 - 37 = 63.
    EXPECT_EQ(w.PieGraf2->percent(), 63);
    EXPECT_EQ(title(), QStringLiteral("Free Memory 63 %"));
    EXPECT_TRUE(w.Total1->isChecked());

    // A picture of the window at start, for people to look at.
    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(ORVO_PICTURES_DIR "/main-window.png")));
}

TEST_F(TfmOrvoTest, MemoryModes)
{
    // The load in percent, then physical total and free and virtual total and free, in bytes.
    platform.memorySource.figures = {37, 67108864, 3146240, 2147352576, 2143289344};
    TfmOrvo &w = window();
    w.FormActivate();

    w.Real1->trigger();
    // In Kb the total is 65536, the free part 3072.5 and the used part 62463.5. Each is shown by
    // its first five characters, hence "3072." with its point. The gauge rounds 3146240 / 67108864
    // = 4.69 % to 5.
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("62463/3072./65536Kb Used/free/total"));
    EXPECT_EQ(w.PieGraf2->percent(), 5);
    EXPECT_EQ(w.Panel1->font().pointSize(), 11);
    EXPECT_EQ(w.PieGraf2->toolTip(), w.Panel1->text());
    EXPECT_TRUE(w.Real1->isChecked());
    EXPECT_FALSE(w.Total1->isChecked());
    EXPECT_FALSE(w.Virtual1->isChecked());
    EXPECT_EQ(title(), QStringLiteral("Free Memory 63 %"));

    platform.memorySource.figures.memoryLoad = 50; // Real and Virtual leave the title alone
    w.Virtual1->trigger();
    // 2147352576 - 2143289344 = 4063232 bytes are in use, which is 3968 Kb. The total is 2097024
    // Kb, of which the text holds the first six digits. The gauge rounds 99.8 % free to 100.
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("3968/209702Kb Used/total"));
    EXPECT_EQ(w.PieGraf2->percent(), 100);
    EXPECT_TRUE(w.Virtual1->isChecked());
    EXPECT_FALSE(w.Real1->isChecked());
    EXPECT_EQ(title(), QStringLiteral("Free Memory 63 %"));

    w.Total1->trigger();
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Free Total Memory is 50 %"));
    EXPECT_EQ(w.Panel1->font().pointSize(), 12);
    EXPECT_TRUE(w.Total1->isChecked());
    EXPECT_FALSE(w.Virtual1->isChecked());
    EXPECT_EQ(title(), QStringLiteral("Free Memory 50 %"));
}

TEST_F(TfmOrvoTest, TimerRewritesOnlyTheTitle)
{
    TfmOrvo &w = window();
    w.FormActivate();
    w.Real1Click();
    const QString panel = w.Panel1->text();
    // Both counts are taken before the tick, so the comparisons below show what the tick itself
    // reads.
    const int calls = platform.memorySource.calls;
    const int physicalCalls = platform.memorySource.physicalCalls;
    platform.memorySource.figures.memoryLoad = 90;
    // windowHandle() is null until the native window exists, and show() creates it; the spy below
    // needs it.
    w.show();
    QSignalSpy retitled(w.windowHandle(), &QWindow::windowTitleChanged);
    // Called directly instead of waiting out the timer's 6000 ms.
    w.Timer1Timer();
    EXPECT_EQ(platform.memorySource.physicalCalls, physicalCalls + 1);
    EXPECT_EQ(platform.memorySource.calls, calls); // nothing the title does not show
    EXPECT_EQ(title(), QStringLiteral("Free Memory 10 %"));
    // The window's own title is handed to the desktop again, never changed on the way.
    EXPECT_EQ(retitled.count(), 0);
    EXPECT_EQ(w.windowHandle()->title(), QStringLiteral("Orvo 97 v2"));
    EXPECT_EQ(w.Panel1->text(), panel);
    EXPECT_TRUE(w.Real1->isChecked());
}

TEST_F(TfmOrvoTest, ReturningFromAnotherFormRunsActivation)
{
    TfmOrvo &w = window();
    w.FormActivate();
    w.Real1Click();
    QWidget tasks;
    // Only a window registered with addForm counts as another form. Coming back from it runs
    // FormActivate, which turns Real into Total again; the unregistered box further down leaves
    // Virtual in place.
    w.activation()->addForm(&tasks);
    w.activation()->windowActivated(&tasks);
    w.activation()->windowActivated(&w);
    EXPECT_TRUE(w.Total1->isChecked());
    EXPECT_FALSE(w.Real1->isChecked());

    // A closed message box is no such move.
    w.Virtual1Click();
    QWidget box;
    w.activation()->windowActivated(&box);
    w.activation()->windowActivated(&w);
    EXPECT_TRUE(w.Virtual1->isChecked());
}

TEST_F(TfmOrvoTest, ColourCommandsShareOneDialog)
{
    TfmOrvo &w = window();
    // One answer for each command in turn, nullopt being a cancelled dialog. A cancel leaves the
    // remembered colour alone, which is why the recorded starts begin with 0 twice.
    desktop.colorAnswers = {std::nullopt, 0x123456, 0x00FF00, 0x00FF00};

    w.FreeSpace1->trigger(); // cancelled
    EXPECT_EQ(w.PieGraf1->mainColor(), 8454016u);

    w.FreeSpace1->trigger();
    EXPECT_EQ(w.PieGraf1->mainColor(), 0x123456u);
    // UsedSpace1 and Free1 act on the memory gauge PieGraf2, FreeSpace1 and PieSlice1 on the disk
    // gauge PieGraf1.
    w.UsedSpace1->trigger();
    EXPECT_EQ(w.PieGraf2->sliceColor(), 0x00FF00u);
    w.Free1->trigger();
    EXPECT_EQ(w.PieGraf2->mainColor(), 0x00FF00u);
    EXPECT_EQ(w.PieGraf1->sliceColor(), TColors::Red);

    // Starts on black, then on the last colour chosen, whichever gauge it was for.
    EXPECT_EQ(desktop.colorStarts, (QList<TColor>{0, 0, 0x123456, 0x00FF00}));

    desktop.colorAnswers = {0xABCDEF};
    w.PieSlice1->trigger();
    EXPECT_EQ(w.PieGraf1->sliceColor(), 0xABCDEFu);
}

TEST_F(TfmOrvoTest, FontCommandsAndDefaults)
{
    TfmOrvo &w = window();
    FontChoice chosen;
    chosen.font = QFont(QStringLiteral("DejaVu Serif"), 14);
    chosen.font.setBold(true);
    chosen.color = 0x0000FF;
    desktop.fontAnswers = {std::nullopt, chosen};

    w.TextFont2->trigger();
    EXPECT_NE(w.PieGraf2->font().family(), QStringLiteral("DejaVu Serif"));
    w.TextFont2->trigger();
    EXPECT_EQ(w.PieGraf2->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(w.PieGraf2->font().pointSize(), 14);
    EXPECT_EQ(w.PieGraf2->fontColor(), QColor(Qt::red));
    ASSERT_EQ(desktop.fontStarts.size(), 2);
    EXPECT_EQ(desktop.fontStarts[0].font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(desktop.fontStarts[0].font.pointSize(), 8);

    // Both gauges share one font dialog, so the disk gauge's command starts from the font just
    // chosen for the memory gauge, even though this answer is a cancel.
    desktop.fontAnswers = {std::nullopt};
    w.TextFont1->trigger();
    EXPECT_EQ(desktop.fontStarts[2].font.family(), QStringLiteral("DejaVu Serif")); // keeps the last font

    // The command resets the two shares, the text colour and the size, but keeps face and bold.
    // Its red and green differ from the yellow and blue the memory gauge has by design.
    w.SetDefault1->trigger();
    EXPECT_EQ(w.PieGraf2->mainColor(), TColors::Red);
    EXPECT_EQ(w.PieGraf2->sliceColor(), TColors::Green);
    EXPECT_EQ(w.PieGraf2->fontColor(), QColor(Qt::black));
    EXPECT_EQ(w.PieGraf2->font().pointSize(), 8);
    EXPECT_EQ(w.PieGraf2->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(w.PieGraf2->font().bold());

    w.SettoDefault1->trigger();
    EXPECT_EQ(w.PieGraf1->mainColor(), TColors::Red);
    EXPECT_EQ(w.PieGraf1->sliceColor(), TColors::Green);
    EXPECT_EQ(w.PieGraf1->font().pointSize(), 8);
}

TEST_F(TfmOrvoTest, HelpOpensTheFirstTopic)
{
    TfmOrvo &w = window();
    w.Help1->trigger();
    ASSERT_EQ(desktop.helpRequests.size(), 1);
    // Only the end of the address is compared, so the folder above share does not matter; the part
    // after # names the topic.
    EXPECT_TRUE(desktop.helpRequests[0].endsWith(QStringLiteral("share/orvo97/orvo97.html#1")));
}

TEST_F(TfmOrvoTest, HelpFromTheKeyboard)
{
    TfmOrvo &w = window();
    w.show();
    w.activateWindow();
    // An ASSERT, because the key presses below prove nothing unless the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(desktop.helpRequests.size(), 1);
    // Reached with F10 and the arrows, Return runs it as a click does.
    QTest::keyClick(&w, Qt::Key_F10);
    // F10 opens the first menu, and three steps to the right lead over Disk and Options to Help.
    // The popup is fetched anew in each round, since a step closes one menu and opens the next.
    for (int i = 0; i < 3; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << i;
        QTest::keyClick(popup, Qt::Key_Right);
    }
    ASSERT_EQ(w.menuBar()->activeAction(), w.Help1);
    // Help has no popup, so none may be open by now; the key then goes to the widget that has the
    // focus.
    QWidget *focus = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(desktop.helpRequests.size(), 2);
    EXPECT_EQ(w.menuBar()->activeAction(), nullptr);
}

// The pointer resting on "Help" marks it in the bar, but the keyboard is
// elsewhere: Space on a die rolls it and Return on the drive selector stays
// there; neither opens the help.
TEST_F(TfmOrvoTest, AKeyActsWhereTheFocusIsNotUnderThePointer)
{
    TfmOrvo &w = window();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.FormActivate();
    w.Craps1->trigger();
    const QPoint onHelp = w.menuBar()->actionGeometry(w.Help1).center();
    // A made-up move with no button down, sent straight to the menu bar, so the real pointer plays
    // no part. The ASSERT that follows makes sure Help is marked; otherwise the keys below would
    // test nothing.
    QMouseEvent hover(QEvent::MouseMove, onHelp, w.menuBar()->mapToGlobal(onHelp), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.menuBar(), &hover);
    ASSERT_EQ(w.menuBar()->activeAction(), w.Help1);
    // Read after the craps game has been opened, so that a difference later comes from the roll
    // and not from the opening.
    const QString before = w.Panel1->text();
    w.Dice1->setFocus();
    QTest::keyClick(w.Dice1, Qt::Key_Space);
    EXPECT_TRUE(desktop.helpRequests.isEmpty());
    EXPECT_NE(w.Panel1->text(), before) << "the die did not roll";
    w.DriveComboBox1->setFocus();
    QTest::keyClick(w.DriveComboBox1, Qt::Key_Return);
    EXPECT_TRUE(desktop.helpRequests.isEmpty());
}

TEST(OrvoApp, TheWindowIconInTheSizesAWindowIsDrawnWith)
{
    // The larger sizes cost every new window its time: the installed icon has them.
    const QIcon icon = OrvoApp::icon();
    ASSERT_FALSE(icon.isNull());
    // The whole list is compared in order, so adding a larger size to the icon fails here.
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    // QIcon may return a smaller pixmap than asked for but does not enlarge one, so a full 48 x 48
    // needs a picture at least that large.
    EXPECT_EQ(icon.pixmap(48).size(), QSize(48, 48));
    EXPECT_EQ(OrvoApp::AppId, QStringLiteral("org.orvo.orvo97"));
}

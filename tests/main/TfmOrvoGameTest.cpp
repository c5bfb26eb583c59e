/*
 * Drives the craps game and the three window sizes of the main window through its own handlers,
 * then reads the outcome back from panel texts, geometry, fonts and the stored bankroll. A test
 * calls start() for an activated form on a screen of its choice, then roll() with two fixed faces,
 * so each result can be worked out in advance. The bankroll lives in Stored, comes from the fake
 * platform's settings and goes back there on FormClose(). The last test also saves pictures of the
 * sizes with the game on.
 */
#include "main/TfmOrvo.h"

#include "controls/TDice.h"
#include "controls/TPieGraf.h"
#include "main/IniDocument.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "ui/BevelPanel.h"
#include "ui/FormActivation.h"
#include "ui/TDriveComboBox.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

#include <deque>

namespace {

// Rolls from a script; counts the seeds.
class ScriptedDice : public DiceRoller
{
public:
    void seed() override { ++seeds; }
    int roll() override
    {
        // With the script used up a roll gives 1; the check also keeps front() and pop_front() off
        // an empty deque, where both are undefined.
        const int face = faces.empty() ? 1 : faces.front();
        if (!faces.empty())
            faces.pop_front();
        return face;
    }
    std::deque<int> faces;
    int seeds = 0;
};

class Game : public ::testing::Test
{
protected:
    // Replaces the form of an earlier start(), so a reference returned before must not be used
    // after the next call. The screen is set before the form is built, since the sizes are scaled
    // to it.
    TfmOrvo &start(QSize screen = {640, 480})
    {
        desktop.screen = screen;
        form = std::make_unique<TfmOrvo>(platform, desktop);
        auto roller = std::make_unique<ScriptedDice>();
        dice = roller.get();
        // Goes in before FormActivate(), which seeds the dice; put in later, the script would miss
        // the first of the seeds it counts.
        form->setDiceRoller(std::move(roller));
        form->FormActivate();
        return *form;
    }
    void roll(int d1, int d2)
    {
        // Assigned, not appended: faces left over from a roll that hidden dice refused do not
        // reach the next one.
        dice->faces = {d1, d2};
        form->Dice1Click();
    }

    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TfmOrvo> form;
    // Points to the roller handed over to the form; start() sets it anew with each form.
    ScriptedDice *dice = nullptr;
};

} // namespace

TEST_F(Game, OnOffAndTheDesign)
{
    TfmOrvo &w = start();
    EXPECT_TRUE(w.Craps1->isEnabled());
    EXPECT_EQ(w.Dice1->geometry(), QRect(224, 72, 30, 30));
    EXPECT_EQ(w.Dice2->geometry(), QRect(256, 72, 30, 30));
    EXPECT_EQ(w.Panel2->geometry(), QRect(216, 32, 81, 25));
    EXPECT_EQ(w.Dice1->Value(), 6);
    EXPECT_EQ(w.Dice2->Value(), 1);
    EXPECT_EQ(w.Dice1->Hint, QStringLiteral("Click to Roll "));
    EXPECT_TRUE(w.Dice1->toolTip().isEmpty()); // hints are not shown for the dice
    // First run: the bankroll becomes 500, the game is off, a fresh seed, stake 100.
    EXPECT_EQ(w.Stored.Total, 500);
    EXPECT_EQ(w.Stored.Bet, 100);
    EXPECT_EQ(dice->seeds, 1);
    EXPECT_FALSE(w.Craps1->isChecked());
    // Asks isHidden() because the window is not shown here, and isVisible() would be false for its
    // children whatever the game does.
    EXPECT_TRUE(w.Dice1->isHidden() && w.Dice2->isHidden() && w.Panel2->isHidden());

    w.Craps1->trigger();
    EXPECT_TRUE(w.Craps1->isChecked());
    EXPECT_FALSE(w.Dice1->isHidden() || w.Dice2->isHidden() || w.Panel2->isHidden());
    // The text written on switching the game on begins with a space; the one written after a roll
    // does not.
    EXPECT_EQ(w.Panel2->text(), QStringLiteral(" Total 500"));
    w.Craps1->trigger();
    EXPECT_FALSE(w.Craps1->isChecked());
    EXPECT_TRUE(w.Dice1->isHidden());
    // A counted 3 and 4 would win the stake as a first-roll 7 and leave 600.
    roll(3, 4); // hidden dice do not roll
    EXPECT_EQ(w.Stored.Total, 500);
}

TEST_F(Game, RoundsThroughTheWindow)
{
    TfmOrvo &w = start();
    w.Craps1Click();
    roll(1, 1);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Hard 2"));
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("Total 400"));
    EXPECT_EQ(w.Dice1->Value(), 1);
    // 2 + 4 = 6 neither wins nor loses at once, so it becomes the point.
    roll(2, 4);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Roll Again Point is 6"));
    EXPECT_EQ(w.Dice2->Value(), 4);

    // Off and on mid-round: the next roll is still a point roll.
    w.Craps1Click();
    w.Craps1Click();
    EXPECT_EQ(w.Panel2->text(), QStringLiteral(" Total 400"));
    roll(2, 3);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Roll Number 2 Point is 6"));

    // An activation forgets the round and hides the game; the bankroll stays.
    QWidget tasks;
    w.activation()->addForm(&tasks);
    w.activation()->windowActivated(&tasks);
    w.activation()->windowActivated(&w);
    EXPECT_FALSE(w.Craps1->isChecked());
    EXPECT_TRUE(w.Dice1->isHidden());
    EXPECT_EQ(dice->seeds, 2);
    w.Craps1Click();
    // With the point 6 still standing a 7 would lose; the win shows that this is a first roll, and
    // 400 + 100 = 500.
    roll(3, 4);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("You Win Point is 7"));
    EXPECT_EQ(w.Stored.Total, 500);
}

TEST_F(Game, BrokeAtZeroAndTheStoredBankroll)
{
    platform.settings.set("[Bet]\nTotal=0\nBet=40\n");
    TfmOrvo &w = start();
    EXPECT_EQ(w.Stored.Total, 500); // 0 or below: 500
    EXPECT_EQ(w.Stored.Bet, 100);
    // Set by hand, since a 0 from the file has already been turned into 500.
    w.Stored.Total = 0;
    w.Craps1Click();
    // 1 + 2 = 3 loses on the first roll: 0 - 100 = -100. The panel keeps that figure while
    // Stored.Total is already back at 500, from which the next win makes 600.
    roll(1, 2);
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("Total -100"));
    EXPECT_EQ(desktop.messages, QStringList{CrapsGame::BrokeText});
    EXPECT_EQ(w.Stored.Total, 500);
    roll(3, 4);
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("Total 600"));

    w.FormClose();
    const IniDocument saved = *IniDocument::parse(platform.settings.bytes());
    // -1 is the fallback for a missing key, so an absent value cannot pass for a stored one.
    EXPECT_EQ(saved.readInteger(QStringLiteral("Bet"), QStringLiteral("Total"), -1), 600);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Bet"), QStringLiteral("Bet"), -1), 100);
}

TEST_F(Game, TheThreeSizes)
{
    struct Expect
    {
        QSize window;
        QRect disk, panel, selector;
        QPoint dice1, dice2;
        QRect panel2;
        // The side is DiceSize() times 15: a large die of 60 has DiceSize() 4, a small one of 30
        // has 2.
        int side, font;
    };
    // On 640x480 the scale is 1, so these are the plain design numbers that larger screens
    // multiply.
    const struct { QSize screen; void (TfmOrvo::*command)(); const char *name; Expect e; } cases[] = {
        {{640, 480}, &TfmOrvo::Large1Click, "large", {{560, 320}, {212, 0, 200, 200}, {8, 204, 400, 50}, {416, 0, 136, 0},
                                                      {416, 143}, {476, 143}, {416, 83, 136, 25}, 60, 12}},
        {{640, 480}, &TfmOrvo::Small1Click, "small", {{315, 188}, {112, 0, 100, 100}, {8, 104, 289, 33}, {216, 0, 91, 0},
                                                      {216, 73}, {246, 73}, {216, 43, 91, 25}, 30, 10}},
        {{640, 480}, &TfmOrvo::Medium1Click, "medium", {{455, 228}, {200, 0, 150, 150}, {8, 154, 350, 33}, {354, 0, 93, 0},
                                                        {354, 108}, {399, 108}, {354, 63, 93, 25}, 45, 11}},
    };
    for (const auto &c : cases) {
        TfmOrvo &w = start(c.screen);
        (w.*c.command)();
        w.Dice1->repaint();
        EXPECT_EQ(w.outerSize(), c.e.window) << c.name;
        // The window as it really is: the table's width, the selector flush with its edge.
        EXPECT_EQ(w.width() + 2 * WindowFrame::FrameWidth, c.e.window.width()) << c.name;
        // QRect::right() is x + width - 1, hence the + 1. For the large size 416 + 136 = 552, and
        // the 8 missing from 560 are the frame, 4 on each side.
        EXPECT_EQ(w.DriveComboBox1->geometry().right() + 1, w.width()) << c.name;
        EXPECT_EQ(w.PieGraf1->geometry(), c.e.disk) << c.name;
        EXPECT_EQ(w.PieGraf2->geometry(), QRect(8, 0, c.e.disk.width(), c.e.disk.height())) << c.name;
        EXPECT_EQ(w.Panel1->geometry(), c.e.panel) << c.name;
        EXPECT_EQ(w.DriveComboBox1->x(), c.e.selector.x()) << c.name;
        EXPECT_EQ(w.DriveComboBox1->width(), c.e.selector.width()) << c.name;
        EXPECT_EQ(w.Dice1->pos(), c.e.dice1) << c.name;
        EXPECT_EQ(w.Dice2->pos(), c.e.dice2) << c.name;
        EXPECT_EQ(w.Dice1->DiceSize() * 15, c.e.side) << c.name;
        EXPECT_EQ(w.Panel2->geometry(), c.e.panel2) << c.name;
        EXPECT_EQ(w.PieGraf1->font().pointSize(), c.e.font) << c.name;
        EXPECT_EQ(w.Panel2->font().pointSize(), c.e.font) << c.name;
    }
}

TEST_F(Game, ASizeLooksTheSameWhateverCameBefore)
{
    // Every control's font and place after a size command, from a fresh
    // window and after the other sizes in turn.
    const auto look = [](TfmOrvo &w) {
        QStringList parts;
        for (const QWidget *control : w.centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A die takes its square at its next paint: its size, then.
            const auto *die = qobject_cast<const TDice *>(control);
            const QRect place = die ? QRect(die->pos(), die->sizeHint()) : control->geometry();
            // A font set in points reports -1 as its pixel size and the reverse, so noting both
            // catches a change of unit as well.
            parts << QStringLiteral("%1 %2/%3 %4").arg(control->objectName()).arg(control->font().pointSize())
                         .arg(control->font().pixelSize()).arg(testing::PrintToString(place).c_str());
        }
        return parts;
    };
    using Command = void (TfmOrvo::*)();
    const Command commands[] = {&TfmOrvo::Small1Click, &TfmOrvo::Medium1Click, &TfmOrvo::Large1Click};
    for (const QSize screen : {QSize(640, 480), QSize(1366, 768), QSize(1920, 1080)}) {
        for (const Command last : commands) {
            TfmOrvo &fresh = start(screen);
            (fresh.*last)();
            // Kept as text, since the next start() destroys the form behind fresh.
            const QStringList expected = look(fresh);
            for (const Command first : commands) {
                TfmOrvo &w = start(screen);
                (w.*first)();
                (w.*last)();
                EXPECT_EQ(look(w), expected) << testing::PrintToString(screen);
            }
        }
    }
}

TEST_F(Game, SizesOnLargerScreensAndTheGamePanelsHeight)
{
    TfmOrvo &w = start({800, 600});
    EXPECT_EQ(w.Panel2->height(), 31); // 25 scaled by 800/640
    w.Small1Click();
    // 315 * 1.25 = 393.75 and 188 * 1.25 = 235; the fraction is dropped.
    EXPECT_EQ(w.outerSize(), QSize(393, 235));
    w.Large1Click();
    EXPECT_EQ(w.outerSize(), QSize(700, 400));
    EXPECT_EQ(w.PieGraf1->font().pointSize(), 15);
    // Scaled from its design height each time, not again and again.
    for (int i = 0; i < 3; ++i) {
        w.Medium1Click();
        EXPECT_EQ(w.Panel2->height(), 31);
    }

    TfmOrvo &big = start({1024, 768});
    big.Medium1Click();
    // 1024 / 640 = 1.6: 455 * 1.6 = 728, and 228 * 1.6 = 364.8 becomes 364.
    EXPECT_EQ(big.outerSize(), QSize(728, 364));

    // During a game: the game stays as it was, the dice only move and resize.
    TfmOrvo &g = start();
    g.Craps1Click();
    roll(2, 4);
    g.Large1Click();
    EXPECT_TRUE(g.Craps1->isChecked());
    EXPECT_FALSE(g.Dice1->isHidden());
    roll(2, 3);
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("Roll Number 2 Point is 6"));
}

TEST_F(Game, PicturesOfTheThreeSizesWithTheGameOn)
{
    QDir().mkpath(QStringLiteral(ORVO_PICTURES_DIR));
    const struct { void (TfmOrvo::*command)(); const char *file; } sizes[] = {
        {&TfmOrvo::Small1Click, ORVO_PICTURES_DIR "/main-window-small.png"},
        {&TfmOrvo::Medium1Click, ORVO_PICTURES_DIR "/main-window-medium.png"},
        {&TfmOrvo::Large1Click, ORVO_PICTURES_DIR "/main-window-large.png"},
    };
    for (const auto &s : sizes) {
        TfmOrvo &w = start();
        w.show();
        QCoreApplication::processEvents(); // the first showing activates, which ends a game
        w.Craps1Click();
        roll(5, 3);
        (w.*s.command)();
        QCoreApplication::processEvents(); // the dice take their new size
        EXPECT_TRUE(w.grab().save(QString::fromLatin1(s.file)));
        w.hide();
    }
}

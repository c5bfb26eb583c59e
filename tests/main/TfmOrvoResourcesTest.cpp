/*
 * Runs the commands for free GDI, system and user resources against a fake probe and checks that
 * each asks for its own kind once and puts the percentage into the second gauge, the status panel
 * and the tooltip. The form starts in the Real memory mode, so the tests can see what a resource
 * command leaves alone. A probe failure goes to the desktop's errors and leaves the display as it
 * was.
 */
#include "main/TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "system/ResourceProbe.h"
#include "ui/BevelPanel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>

class TfmOrvoResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TfmOrvo>(platform, desktop);
        form->FormActivate();
        // Gives the check mark a place to stay, and the panel a reading to keep when the probe
        // fails.
        form->Real1Click();
    }

    FakePlatform platform;
    ScriptedDesktop desktop;
    std::unique_ptr<TfmOrvo> form;
};

TEST_F(TfmOrvoResources, EachCommandShowsItsResource)
{
    TfmOrvo &w = *form;
    const QString title = QGuiApplication::applicationDisplayName();
    const struct { QAction *item; int kind; const char *text; int percent; } commands[] = {
        {w.GDI2, 1, "Free GDI Resources 83%", 83},
        {w.System1, 0, "Free System Resources 71%", 71},
        {w.User1, 2, "Free User Resources 95%", 95},
    };
    for (const auto &c : commands) {
        // Cleared so that the list holds just this command's question.
        platform.resourceProbe.kinds.clear();
        c.item->trigger();
        EXPECT_EQ(platform.resourceProbe.kinds, QList<int>{c.kind});
        EXPECT_EQ(w.PieGraf2->percent(), c.percent);
        EXPECT_EQ(w.Panel1->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(w.PieGraf2->toolTip(), w.Panel1->text());
        EXPECT_EQ(w.Panel1->font().pointSize(), 12);
        // The check mark stays on the last memory mode; the title is untouched.
        EXPECT_TRUE(w.Real1->isChecked());
        EXPECT_FALSE(w.Total1->isChecked());
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), title);
    }

    // The timer still writes free memory into the title.
    platform.memorySource.figures.memoryLoad = 40;
    // Free is 100 - 40 = 60. The panel keeps the text of the last command in the table, User.
    w.Timer1Timer();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Free Memory 60 %"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("Free User Resources 95%"));
}

TEST_F(TfmOrvoResources, AFailureIsShownAndChangesNothing)
{
    TfmOrvo &w = *form;
    const QString panel = w.Panel1->text();
    const int percent = w.PieGraf2->percent();
    for (const QString &message : {ResourceProbe::CannotLoad, ResourceProbe::CannotFind}) {
        platform.resourceProbe.failure = message;
        desktop.errors.clear();
        w.GDI1Click();
        EXPECT_EQ(desktop.errors, QStringList{message});
        EXPECT_EQ(w.Panel1->text(), panel);
        EXPECT_EQ(w.PieGraf2->percent(), percent);
        // A resource that is shown sets 12 points, so 11 means the font was left alone.
        EXPECT_EQ(w.Panel1->font().pointSize(), 11);
        EXPECT_EQ(w.PieGraf2->toolTip(), panel);
    }
    // The loop compares the constants with themselves; their wording is pinned here.
    EXPECT_EQ(ResourceProbe::CannotLoad, QStringLiteral("Cannot load USER.EXE"));
    EXPECT_EQ(ResourceProbe::CannotFind, QStringLiteral("Cannot get address of GetFreeSystemResources"));
}

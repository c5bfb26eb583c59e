#include "ui/FormActivation.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

struct Forms
{
    Forms()
        : activation(&main)
        , spy(&activation, &FormActivation::mainFormActivated)
    {
        activation.addForm(&tasks);
    }
    QWidget main;
    QWidget tasks;
    QDialog messageBox;
    FormActivation activation;
    QSignalSpy spy;
};

TEST(FormActivation, MovingFromAnotherFormToTheMainWindowActivatesIt)
{
    Forms f;
    f.activation.windowActivated(&f.tasks);
    EXPECT_EQ(f.spy.count(), 0);
    f.activation.windowActivated(&f.main);
    EXPECT_EQ(f.spy.count(), 1);
    f.activation.windowActivated(&f.main); // already the active form
    EXPECT_EQ(f.spy.count(), 1);
}

TEST(FormActivation, DialogsAndOtherProgramsDoNotCount)
{
    Forms f;
    // A message box closes and the main window gets the focus back.
    f.activation.windowActivated(&f.messageBox);
    f.activation.windowActivated(&f.main);
    // The user comes back from another program.
    f.activation.windowActivated(nullptr);
    f.activation.windowActivated(&f.main);
    EXPECT_EQ(f.spy.count(), 0);

    // A modal window that is shown and closed is not a form either.
    f.tasks.setWindowModality(Qt::ApplicationModal);
    f.activation.windowActivated(&f.tasks);
    f.activation.windowActivated(&f.main);
    EXPECT_EQ(f.spy.count(), 0);
}

TEST(FormActivation, FollowsTheRealFocusWindow)
{
    Forms f;
    f.main.show();
    f.tasks.show();
    f.tasks.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.tasks));
    f.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.main));
    EXPECT_EQ(f.spy.count(), 1);
}

#include "ui/Announcer.h"
#include "ui/BevelPanel.h"

#include "support/AccessibleEvents.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

// A window of its own, shown and active, with the bridge on (the tests run
// so under tests/support/with-a11y-bridge.sh); false where there is none.
bool bridgeFor(QWidget &window)
{
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    for (int wait = 0; wait < 100 && !QAccessible::isActive(); ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return QAccessible::isActive();
}

// What was said: an announcement, or before Qt 6.8 a notification shown.
QStringList said(const AccessibleEvents &events)
{
    QStringList texts;
    for (const auto &[type, name] : events.heard) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (type == QAccessible::Announcement)
            texts << name;
#else
        if (type == QAccessible::ObjectShow && !name.isEmpty())
            texts << name;
#endif
    }
    return texts;
}

void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// What a window says in one turn is said once, together, in order; each
// text once; a turn later, anew.
TEST(Announcer, WhatOneTurnSaysIsSaidOnceTogether)
{
    QWidget window;
    if (!bridgeFor(window)) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("ORVO_REQUIRE_BRIDGE")) << "the bridge did not come up";
        GTEST_SKIP() << "no accessibility bridge on this platform";
    }
    AccessibleEvents events;
    Announcer::say(&window, QStringLiteral("d: /tmp"));
    Announcer::say(&window, QStringLiteral("12 Free Mb / 14 Mb Total"));
    Announcer::say(&window, QStringLiteral("d: /tmp"));
    Announcer::say(&window, QStringLiteral("   ")); // nothing to say
    EXPECT_TRUE(said(events).isEmpty()) << "said before the turn ended";
    settle();
    EXPECT_EQ(said(events), QStringList{QStringLiteral("d: /tmp. 12 Free Mb / 14 Mb Total")});
    Announcer::say(&window, QStringLiteral("d: /tmp"));
    settle();
    EXPECT_EQ(said(events).size(), 2);
}

// A status line is the window's status bar; one that says each caption says
// it also when it is set again, as the result of a command run again.
TEST(Announcer, AStatusLineSaysEachCaptionSet)
{
    QWidget window;
    BevelPanel panel(&window);
    panel.setStatusLine(true);
    panel.setSaysEachCaption(true);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    if (!bridgeFor(window)) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("ORVO_REQUIRE_BRIDGE")) << "the bridge did not come up";
        GTEST_SKIP() << "no accessibility bridge on this platform";
    }
    AccessibleEvents events;
    panel.setText(QStringLiteral("Free GDI Resources 100%"));
    settle();
    panel.setText(QStringLiteral("Free GDI Resources 100%"));
    settle();
    EXPECT_EQ(said(events), (QStringList{QStringLiteral("Free GDI Resources 100%"),
                                         QStringLiteral("Free GDI Resources 100%")}));
}

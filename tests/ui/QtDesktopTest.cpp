/*
 * Opens real modal message boxes and checks both what they show and what answer comes back. Each
 * call that opens a box blocks in an event loop until the box is closed, so a zero-delay timer is
 * queued beforehand; it fires inside that loop, finds the box as the active modal widget, reads it
 * and clicks a button. The application's display name is shared by the whole process and titles
 * the boxes that have no title of their own, so the tests set it before opening any.
 */
#include "ui/QtDesktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Holds a copy of what a box showed, for checks made after the box has closed. catchBox fills it
// by position, so the order of the members must match its braced list. The defaults remain if no
// box was caught.
struct SeenBox
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

// Runs `open`, which shows a real message box, and answers the box with
// `answer` as soon as it is up, recording what it showed.
SeenBox catchBox(const std::function<void()> &open, QMessageBox::StandardButton answer)
{
    SeenBox seen;
    // Queued before open() blocks. It uses the locals by reference, which relies on its running
    // while open() is still in progress.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat(),
                box->standardButton(box->defaultButton()),
                box->standardButton(box->escapeButton())};
        // Comes last because the click closes the box and lets open() return.
        box->button(answer)->click();
    });
    open();
    return seen;
}

} // namespace

TEST(QtDesktop, RealMessageBoxes)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Free Memory 63 %"));
    QtDesktop desktop;
    QWidget parent;

    SeenBox seen = catchBox([&] { desktop.message(&parent, QStringLiteral("No Disk Available in Drive <A>")); },
                            QMessageBox::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("Free Memory 63 %"));
    EXPECT_EQ(seen.text, QStringLiteral("No Disk Available in Drive <A>"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    // Plain text makes <A> appear as typed; with automatic detection it could be taken for markup
    // and vanish.
    EXPECT_EQ(seen.format, Qt::PlainText);

    seen = catchBox([&] { desktop.error(&parent, QStringLiteral("Not a valid drive ID")); }, QMessageBox::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("Free Memory 63 %"));
    // The full stop is added by error(); the text passed in has none.
    EXPECT_EQ(seen.text, QStringLiteral("Not a valid drive ID."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    for (const auto button : {QMessageBox::Yes, QMessageBox::No}) {
        // Starts as the opposite of the expected answer, so the check below passes only if ask()
        // really returned it: for Yes it starts false and must become true.
        bool yes = button == QMessageBox::No;
        seen = catchBox([&] { yes = desktop.ask(&parent, QStringLiteral("Send it?")); }, button);
        EXPECT_EQ(yes, button == QMessageBox::Yes);
        EXPECT_EQ(seen.title, QStringLiteral("Free Memory 63 %"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // Enter and Escape both mean No, so a stray key press never agrees to the question.
        EXPECT_EQ(seen.defaultButton, QMessageBox::No);
        EXPECT_EQ(seen.escapeButton, QMessageBox::No);
    }

    const struct { QMessageBox::StandardButton button; Desktop::Answer answer; } answers[] = {
        {QMessageBox::Yes, Desktop::Answer::Yes},
        {QMessageBox::No, Desktop::Answer::No},
        {QMessageBox::Cancel, Desktop::Answer::Cancel},
    };
    for (const auto &a : answers) {
        Desktop::Answer answer = Desktop::Answer::Yes;
        seen = catchBox([&] { answer = desktop.confirm(&parent, QStringLiteral("Confirm"), QStringLiteral("Sure?")); },
                        a.button);
        EXPECT_EQ(answer, a.answer);
        EXPECT_EQ(seen.title, QStringLiteral("Confirm"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
}

TEST(QtDesktop, ABoxTitledWithTheApplicationTitleFollowsIt)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Free Memory 94 %"));
    QtDesktop desktop;
    QWidget parent;
    QString before, after, shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        before = box->windowTitle();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Free Memory 96 %")); // the title timer ticks
        // Read straight after the change, without returning to the event loop, so the open box has
        // to take on the new title at once.
        after = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    desktop.message(&parent, QStringLiteral("No Disk Available in Drive A"));
    EXPECT_EQ(before, QStringLiteral("Free Memory 94 %"));
    EXPECT_EQ(after, QStringLiteral("Free Memory 96 %"));

    // A box with a title of its own keeps it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Free Memory 97 %"));
        // Also read after the name has changed, since a title read earlier would not show that the
        // box ignores the change.
        shown = box->windowTitle();
        box->button(QMessageBox::Cancel)->click();
    });
    desktop.confirm(&parent, QStringLiteral("Reset Settings"), QStringLiteral("Sure?"));
    EXPECT_EQ(shown, QStringLiteral("Reset Settings"));
}

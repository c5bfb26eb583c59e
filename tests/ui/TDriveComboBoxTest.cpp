/*
 * Checks the drive selector against a fake drive table, with no real mounts involved. Each test
 * builds its own source and box, changes the table or the selection, then compares item texts, the
 * selected letter and the number of change signals. The later tests look at the same box through
 * Qt's accessibility interfaces and through key presses. The recorded focus names and Qt's
 * accessibility settings are process-wide, so the keyboard test sets them up and puts the settings
 * back itself.
 */
#include "ui/TDriveComboBox.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

TEST(TDriveComboBox, ListsDrivesAndStartsOnTheCurrentOne)
{
    FakeDriveSource source;
    source.setCurrentDirectory("/home/me");
    // The directory is set before the box exists, because the box picks its drive while it is
    // built. Both / and /home contain /home/me, and the longer mount point wins, so d is expected.
    TDriveComboBox box(source);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("c: /"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("d: /home [Data]"));
    EXPECT_EQ(box.drive(), QChar(u'd'));
}

TEST(TDriveComboBox, MountPointsAndLabelsShowWithoutControlsOrOverrides)
{
    FakeDriveSource source;
    // The tab and newline are dropped, not turned into spaces, so a, b and c close up to "abc".
    // The bytes E2 80 AE are U+202E, which would show the rest of the label reversed.
    source.add('E', "/media/a\tb\nc", 1, 2, QString::fromUtf8("stick\xE2\x80\xAEgpj.exe"));
    // E2 81 A6 is U+2066, another direction control. The accented letter and the plain space must
    // survive the filter, and with no label there are no brackets.
    source.add('F', "/media/caf\xc3\xa9 \xe2\x81\xa6x", 1, 2);
    TDriveComboBox box(source);
    EXPECT_EQ(box.itemText(2), QStringLiteral("e: /media/abc [stickgpj.exe]"));
    EXPECT_EQ(box.itemText(3), QString::fromUtf8("f: /media/caf\xc3\xa9 x"));
}

TEST(TDriveComboBox, AnnouncesTheFirstDriveWhenShownAndEveryChange)
{
    FakeDriveSource source;
    TDriveComboBox box(source);
    QSignalSpy changed(&box, &TDriveComboBox::changed);
    box.show();
    EXPECT_EQ(changed.count(), 0); // not in the middle of the showing
    // The first announcement waits in the event loop, so it arrives only once events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    box.hide();
    box.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // Letters match in either case, and this signal comes during the call, with no events
    // processed in between.
    box.setDrive(u'D');
    EXPECT_EQ(box.drive(), QChar(u'd'));
    EXPECT_EQ(changed.count(), 2);
    box.setDrive(u'd'); // no change
    box.setDrive(u'q'); // no such drive
    EXPECT_EQ(changed.count(), 2);
}

TEST(TDriveComboBox, OpeningTheListReadsTheTableAgain)
{
    FakeDriveSource source;
    TDriveComboBox box(source);
    // Selected before the spy is attached, so this change is not counted below.
    box.setDrive(u'd');
    QSignalSpy changed(&box, &TDriveComboBox::changed);

    source.add('E', "/media/stick", 1, 2, QStringLiteral("STICK"));
    box.refresh();
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(2), QStringLiteral("e: /media/stick [STICK]"));
    EXPECT_EQ(box.drive(), QChar(u'd'));
    EXPECT_EQ(changed.count(), 0);

    // The selected drive goes away: the box falls back to C and says so.
    source.table.remove('D');
    box.refresh();
    EXPECT_EQ(box.drive(), QChar(u'c'));
    EXPECT_EQ(changed.count(), 1);
}

TEST(TDriveComboBox, AScreenReaderHearsWhatItIsForAndWhatItShows)
{
    FakeDriveSource source;
    TDriveComboBox box(source);
    // Qt owns the interface and keeps it with the widget, so the test must not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Drive"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("c: /"));
    // The drive list is its child (before Qt 6.5 while it is open only), with
    // the drives in it.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    EXPECT_EQ(iface->childCount(), 0);
#endif
    box.show();
    box.showPopup();
    ASSERT_EQ(iface->childCount(), 1);
    QAccessibleInterface *list = iface->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(iface->indexOfChild(list), 0);
    EXPECT_EQ(list->object(), static_cast<QObject *>(box.view()));
    box.hidePopup();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    EXPECT_EQ(iface->childCount(), 0);
#endif
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // Its text is the drive shown, which a screen reader reads as its value.
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->text(0, -1), QStringLiteral("c: /"));
}

namespace {

// At file scope because Qt takes the update handler as a plain function pointer, which cannot
// carry captured state.
QStringList focusedNames;

void recordFocus(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface *iface = event->accessibleInterface();
    // An event without an interface is kept as "?", which then fails the comparison with "Drive"
    // instead of going unnoticed.
    focusedNames << (iface ? iface->text(QAccessible::Name) : QStringLiteral("?"));
}

} // namespace

// Keys on the closed selector leave the focus with it: the hidden drive list
// never tells a screen reader that it has the focus.
TEST(TDriveComboBox, KeysOnTheClosedSelectorKeepTheFocusThere)
{
    FakeDriveSource source;
    // Declared before its children, so they are destroyed first and the window does not delete
    // objects on the stack.
    QWidget window;
    TDriveComboBox box(source, &window);
    QWidget other(&window); // another control to go to
    other.setFocusPolicy(Qt::StrongFocus);
    other.move(0, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box.setFocus();
    QCoreApplication::processEvents();
    focusedNames.clear();
    QAccessible::installUpdateHandler(recordFocus);
    const bool active = QAccessible::isActive();
    // Forced on so that focus events are reported even when no assistive program is running; the
    // earlier value is restored at the end.
    QAccessible::setActive(true);
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Delete, Qt::Key_D, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(&box, key);
    QCoreApplication::processEvents();
    // Copied before Tab, since moving to the other control adds a focus event that is not the
    // box's.
    const QStringList onTheBox = focusedNames;
    QTest::keyClick(&box, Qt::Key_Tab);
    EXPECT_TRUE(other.hasFocus());
    QTest::keyClick(&other, Qt::Key_Backtab);

    // A letter goes to the next drive it begins, as the user's choice.
    QSignalSpy changed(&box, &TDriveComboBox::changed);
    // The keys above may have left either drive selected, so start from c and drop any signal that
    // causes.
    box.setDrive(u'c');
    changed.clear();
    QTest::keyClick(&box, Qt::Key_D);
    EXPECT_EQ(box.drive(), QChar(u'd'));
    QTest::keyClick(&box, Qt::Key_Z); // no such drive
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.drive(), QChar(u'd'));
    QTest::keyClick(&box, Qt::Key_C);
    EXPECT_EQ(box.drive(), QChar(u'c'));
    // One change from c to d and one back; Z, Delete and Backspace add none.
    EXPECT_EQ(changed.count(), 2);
    QCoreApplication::processEvents();
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(active);
    for (const QString &name : onTheBox)
        EXPECT_EQ(name, QStringLiteral("Drive"));
    EXPECT_TRUE(box.hasFocus());
}

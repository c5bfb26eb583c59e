/*
 * Checks the die widget from three sides: its properties, the picture that face() returns, and the
 * clicked signals that input brings about. The picture tests compare single pixels and need no
 * window, while the tests of painting, mouse and keyboard show one first and wait until it is
 * exposed. Clicks are counted with a signal spy, some from simulated keys and others from events
 * sent by hand.
 */
#include "controls/TDice.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// Which pixels of a row are black.
QString blacks(const QImage &image, int y)
{
    QString row;
    // One character stands for one pixel, so a position in the text is an x coordinate: mid(12, 6)
    // is columns 12 to 17. Only pure black gives '#'; a grey, smoothed edge would count as '.'.
    for (int x = 0; x < image.width(); ++x)
        row += image.pixelColor(x, y) == QColor(Qt::black) ? u'#' : u'.';
    return row;
}

} // namespace

TEST(TDice, DefaultsAndClamping)
{
    TDice die;
    EXPECT_EQ(die.Value(), 1);
    EXPECT_EQ(die.DiceSize(), 2);
    EXPECT_EQ(die.BackColor(), 0xC0C0C0u);
    EXPECT_EQ(die.DiceColor(), 0xFFFFFFu);
    EXPECT_EQ(die.size(), QSize(30, 30));
    // Values are held to 0 to 6, where 0 is the blank face: 9 becomes 6, -3 becomes 0, and 4 is
    // kept.
    const struct { int write, read; } values[] = {{9, 6}, {-3, 0}, {4, 4}};
    for (const auto &v : values) {
        die.setValue(v.write);
        EXPECT_EQ(die.Value(), v.read) << v.write;
    }
    // The size stops at 1, not 0, since a die of size 0 would have no area; its upper end is 6.
    const struct { int write, read; } sizes[] = {{0, 1}, {7, 6}, {3, 3}};
    for (const auto &s : sizes) {
        die.setDiceSize(s.write);
        EXPECT_EQ(die.DiceSize(), s.read) << s.write;
    }
}

TEST(TDice, PipsWhereTheyBelong)
{
    TDice die; // size 2: 30 x 30
    // Colours carry red in the lowest byte, so 0x00FFFF is red plus green, the yellow expected
    // below.
    die.setDiceColor(0x00FFFF);
    die.setValue(1);
    QImage image = die.face();
    // The centre pip covers 12..17 both ways.
    EXPECT_EQ(blacks(image, 15).mid(12, 6), QStringLiteral("######"));
    // Columns 11 and 18 and row 11 lie one pixel outside the pip, while row 17 is its last, so a
    // shift by a single pixel fails.
    EXPECT_EQ(image.pixelColor(11, 15), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(18, 15), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(15, 11), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(15, 17), QColor(Qt::black));
    // The outline is black, the corners outside the rounding the background.
    EXPECT_EQ(image.pixelColor(15, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(29, 15), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));

    die.setValue(2); // top-left 4..9, bottom-right 20..25
    image = die.face();
    // Eight columns are taken, 3 to 10, so that the dot at either end shows the pip to be exactly
    // six wide; the next line does the same with 19 to 26.
    EXPECT_EQ(blacks(image, 6).mid(3, 8), QStringLiteral(".######."));
    EXPECT_EQ(blacks(image, 22).mid(19, 8), QStringLiteral(".######."));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::yellow));

    // Faces 0 to 6: how many pip centres are black.
    const QPoint centres[] = {{7, 7}, {22, 7}, {7, 15}, {15, 15}, {22, 15}, {7, 22}, {22, 22}};
    // Only the number of pips is compared here, not which of the seven places they take.
    const int counts[] = {0, 1, 2, 3, 4, 5, 6};
    for (int value = 0; value <= 6; ++value) {
        die.setValue(value);
        image = die.face();
        int black = 0;
        for (const QPoint &c : centres)
            black += image.pixelColor(c) == QColor(Qt::black);
        EXPECT_EQ(black, counts[value]) << value;
    }
}

TEST(TDice, ANewSizeTakesEffectAtTheNextPaint)
{
    TDice die;
    die.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&die));
    die.setDiceSize(4);
    EXPECT_EQ(die.size(), QSize(30, 30)); // not yet
    // The new size is applied while painting, so repaint() has to run before the widget can
    // measure 60, which is 15 pixels for each step of size.
    die.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(die.size(), QSize(60, 60));
    die.setValue(1);
    const QImage image = die.face();
    EXPECT_EQ(image.size(), QSize(60, 60));
    // Pips are 12 pixels across: the centre one from 24 to 35.
    EXPECT_EQ(blacks(image, 30).mid(23, 14), QStringLiteral(".############."));
}

TEST(TDice, APushButtonToAssistiveTechnology)
{
    TDice die;
    die.setAccessibleName(QStringLiteral("First die"));
    die.setValue(5);
    QSignalSpy clicked(&die, &TDice::clicked);
    // Qt keeps this interface and deletes it along with the widget, so the test must not. It is
    // asked again after the value changes, to show that the name is worked out afresh.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&die);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("First die 5")); // its face, said on focus
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 5);
    die.setValue(0);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("First die")); // a blank face shows no number
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the accessible action has to end in the same signal as a mouse click.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TDice, PipsAndCornersAreTheirOwnMirrorImages)
{
    // Six sizes by seven faces make 42 pictures.
    for (int size = 1; size <= 6; ++size) {
        for (int value = 0; value <= 6; ++value) {
            TDice die;
            die.setDiceSize(size);
            // This die is never shown, so no paint brings its new size about; it is resized by
            // hand before its face is drawn.
            die.resize(die.sizeHint());
            die.setValue(value);
            const QImage image = die.face();
            // Every face is its own image turned upside down; all but 2 and 3
            // are their own mirror image too.
            const QImage acrossVertical = image.mirrored(true, false);
            // Flipped both ways, the picture is turned by 180 degrees. On faces 2 and 3 the pips
            // lie on one diagonal: the half turn swaps the two corners, but a plain mirror moves
            // them to the other diagonal.
            const QImage upsideDown = image.mirrored(true, true);
            EXPECT_EQ(upsideDown, image) << "size " << size << ", face " << value;
            if (value != 2 && value != 3) {
                EXPECT_EQ(acrossVertical, image) << "size " << size << ", face " << value;
            }
        }
    }
}

TEST(TDice, EveryPipIsRound)
{
    TDice die; // size 2: the centre pip's rows
    die.setValue(1);
    const QImage image = die.face();
    QList<int> widths;
    for (int y = 12; y <= 17; ++y)
        widths << int(blacks(image, y).mid(12, 6).count(u'#'));
    // A square of six by six without its four corner pixels: the first and last rows lose one
    // pixel at each end, 6 - 2 = 4.
    EXPECT_EQ(widths, (QList<int>{4, 6, 6, 6, 6, 4}));
}

TEST(TDice, TheKeyboardRollsAsAClickDoes)
{
    QWidget window;
    TDice die(&window);
    // The focus starts on a second widget, so that Tab has to bring it to the die; from the last
    // widget the tab order wraps round to the first.
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(&die, &TDice::clicked);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(die.hasFocus());
    QTest::keyClick(&die, Qt::Key_Space);
    QTest::keyClick(&die, Qt::Key_Return);
    QTest::keyClick(&die, Qt::Key_Enter);
    QTest::keyClick(&die, Qt::Key_A);
    // Space, Return and Enter make three; the letter A adds nothing.
    EXPECT_EQ(clicked.count(), 3);
}

TEST(TDice, ADoubleClickIsOneClick)
{
    TDice die;
    die.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&die));
    QSignalSpy clicked(&die, &TDice::clicked);
    // What the window system delivers for a double-click.
    const QPointF at(15, 15);
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        // The event names the button that caused it and, separately, those still held down
        // afterwards, hence NoButton for a release.
        QMouseEvent event(type, at, die.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&die, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Two presses and two releases went in, yet the pair counts once.
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TDice, AHeldKeyRollsOnce)
{
    TDice die;
    die.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&die));
    QSignalSpy clicked(&die, &TDice::clicked);
    auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeated);
        QCoreApplication::sendEvent(&die, &event);
    };
    // Repeats marked as such, and repeats the desktop sends as new presses
    // with no release between them: one roll until the key is let go.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 5; ++i) {
        // A release marked as a repeat does not mean the key was let go, so the press after it
        // must not roll again.
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    for (int i = 0; i < 5; ++i)
        send(QEvent::KeyPress, false);
    // Eleven presses so far have given one click, and it came before any real release: the die
    // rolls on the press.
    EXPECT_EQ(clicked.count(), 1);
    // Only this unmarked release makes the die ready for another roll.
    send(QEvent::KeyRelease, false);
    send(QEvent::KeyPress, false);
    EXPECT_EQ(clicked.count(), 2);
}

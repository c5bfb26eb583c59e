#include "ui/PaintAhead.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

class Painted : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

} // namespace

TEST(PaintAhead, AFrameIsTheWindowAsItsPaintDrawsIt)
{
    Painted window;
    window.resize(120, 40);
    const int before = window.paints;
    const QImage frame = PaintAhead::frame(&window);
    EXPECT_EQ(window.paints, before + 1);
    ASSERT_EQ(frame.deviceIndependentSize().toSize(), QSize(120, 40));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(frame.pixelColor(frame.width() - 1, frame.height() - 1), QColor(Qt::red));
}

// Due only while a shown window waits for the screen: not hidden, not once
// exposed. A window Qt never puts on the screen waits for ever.
TEST(PaintAhead, DueWhileAShownWindowIsNotYetOnTheScreen)
{
    Painted hidden;
    EXPECT_FALSE(PaintAhead::due(&hidden));

    Painted waiting;
    waiting.setAttribute(Qt::WA_DontShowOnScreen);
    waiting.show();
    EXPECT_TRUE(PaintAhead::due(&waiting));
    waiting.hide();
    EXPECT_FALSE(PaintAhead::due(&waiting));

    Painted exposed;
    exposed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&exposed));
    EXPECT_FALSE(PaintAhead::due(&exposed));
}

TEST(PaintAhead, ScheduledForTheLoopAndNotForAWindowGoneBeforeIt)
{
    auto *gone = new Painted;
    gone->setAttribute(Qt::WA_DontShowOnScreen);
    gone->show();
    PaintAhead::whileMapping(gone);
    delete gone;
    QTest::qWait(20);

    // A window still waiting is drawn once more than its twin.
    Painted waiting, twin;
    for (Painted *window : {&waiting, &twin}) {
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
    }
    PaintAhead::whileMapping(&waiting);
    QTest::qWait(20);
    EXPECT_EQ(waiting.paints, twin.paints + 1);
}

#include "controls/TPieGraf.h"
#include "controls/PieGeometry.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QFontInfo>
#include <QImage>
#include <QTest>

namespace {

// These colours carry red in the low byte and blue in the high one, so comparisons with Qt colours
// go through TColors::toQColor().
constexpr TColor Main = 0x00FFFF;  // yellow
constexpr TColor Slice = 0xFF0000; // blue

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

QImage render(TPieGraf &gauge)
{
    // grab() works on a hidden widget too. The fixed format without alpha makes whole images
    // comparable with each other.
    return gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Gauge
{
    // The texts are off unless asked for, so that they do not cover sampled pixels. A percentage
    // must fit 8 bits; the cast would wrap a larger one.
    explicit Gauge(int size, int percent, bool text = false)
    {
        widget.resize(size, size);
        widget.setMainColor(Main);
        widget.setSliceColor(Slice);
        widget.setShowText(text);
        widget.setPercent(quint8(percent));
    }
    TPieGraf widget;
};

} // namespace

TEST(TPieGraf, DefaultsOfANewGauge)
{
    TPieGraf gauge;
    EXPECT_EQ(gauge.size(), QSize(100, 100));
    EXPECT_EQ(gauge.mainColor(), TColors::Green);
    EXPECT_EQ(gauge.sliceColor(), TColors::Red);
    EXPECT_EQ(gauge.edgeColor(), TColors::Black);
    EXPECT_EQ(gauge.percent(), 0);
    EXPECT_TRUE(gauge.showText());
    EXPECT_TRUE(gauge.caption().isEmpty());
    EXPECT_EQ(gauge.fontColor(), QColor(Qt::white));
    // Size -8: the text cell, not the letters, is 11 pixels high.
    EXPECT_EQ(QFontMetrics(gauge.font()).height(), 11);
    // QFontInfo reports the font actually matched, not the one requested, so this needs that
    // family to be installed.
    EXPECT_EQ(QFontInfo(gauge.font()).family(), QStringLiteral("Liberation Sans"));
}

TEST(TPieGraf, SharesAreDrawnClockwiseFromTwelve)
{
    // Points inside the disc but off the texts: upper right, lower right,
    // lower left, upper left.
    const struct { int size, percent; bool ur, lr, ll, ul; } cases[] = {
        {100, 25, true, false, false, false},  {100, 50, true, true, false, false},
        {100, 75, true, true, true, false},    {100, 100, true, true, true, true},
        {100, 0, false, false, false, false},  {60, 25, true, false, false, false},
        {60, 50, true, true, false, false},    {60, 75, true, true, true, false},
    };
    for (const auto &c : cases) {
        Gauge g(c.size, c.percent);
        const QImage image = render(g.widget);
        // The points are (30, 30) to (70, 70) at size 100 and (18, 18) to (42, 42) at size 60. At
        // 0 and 100 percent both rays point to twelve, so these rows check that the disc is wholly
        // slice or wholly main.
        const int lo = c.size * 3 / 10, hi = c.size * 7 / 10;
        const QColor main = TColors::toQColor(Main), slice = TColors::toQColor(Slice);
        EXPECT_EQ(at(image, hi, lo), c.ur ? main : slice) << c.size << "/" << c.percent;
        EXPECT_EQ(at(image, hi, hi), c.lr ? main : slice) << c.size << "/" << c.percent;
        EXPECT_EQ(at(image, lo, hi), c.ll ? main : slice) << c.size << "/" << c.percent;
        EXPECT_EQ(at(image, lo, lo), c.ul ? main : slice) << c.size << "/" << c.percent;
    }
}

TEST(TPieGraf, ThinSliversBesideTwelve)
{
    // Pixels of a colour in the top of the disc, left and right of 12 o'clock.
    auto count = [](const QImage &image, int fromX, int toX, TColor color) {
        int n = 0;
        for (int y = 5; y < 30; ++y)
            for (int x = fromX; x <= toX; ++x)
                n += at(image, x, y) == TColors::toQColor(color);
        return n;
    };
    Gauge one(100, 1);
    QImage image = render(one.widget);
    EXPECT_GT(count(image, 50, 60, Main), 0);
    EXPECT_EQ(count(image, 30, 48, Main), 0);

    Gauge ninetyNine(100, 99);
    image = render(ninetyNine.widget);
    EXPECT_GT(count(image, 38, 48, Slice), 0);
    // The remaining 1 percent ends at twelve, so it lies to the left; a mirrored drawing would
    // fail both counts.
    EXPECT_EQ(count(image, 51, 70, Slice), 0);
}

TEST(TPieGraf, OutlineAndPanel)
{
    Gauge g(100, 50);
    g.widget.setEdgeColor(0x0000FF);
    const QImage image = render(g.widget);
    EXPECT_EQ(at(image, 4, 49), QColor(Qt::red));   // left edge of the disc
    EXPECT_EQ(at(image, 95, 49), QColor(Qt::red));  // right edge, W - 5
    // The pixel is inside the disc's bounding box, which starts at 4, but outside its curve.
    // Comparing rgb() leaves aside the colour model, which QColor's own equality takes into
    // account.
    EXPECT_EQ(at(image, 6, 6).rgb(), g.widget.color().rgb());   // corner outside the disc
    EXPECT_EQ(at(image, 0, 50).rgb(), g.widget.palette().color(QPalette::Light).rgb()); // raised bevel
    EXPECT_EQ(at(image, 99, 50).rgb(), g.widget.palette().color(QPalette::Dark).rgb());
}

TEST(TPieGraf, PercentOutsideTheRange)
{
    // 101: a full main-coloured disc with the figure "101%".
    Gauge g(100, 101, true);
    const QImage image = render(g.widget);
    EXPECT_EQ(at(image, 30, 30), TColors::toQColor(Main));
    EXPECT_EQ(at(image, 70, 70), TColors::toQColor(Main));
    EXPECT_EQ(g.widget.percent(), 101);

    // Any 8-bit value is stored; 200 turns past a full circle.
    g.widget.setPercent(200);
    EXPECT_EQ(g.widget.percent(), 200);
    // No pixel is checked here; painting such a value just has to finish.
    render(g.widget);
}

TEST(TPieGraf, TextsStandOnTheMainColourOrOnTheSliceAtZero)
{
    for (int percent : {0, 60}) {
        Gauge g(100, percent, true);
        // Setting the font explicitly lets the test measure with the same metrics that the gauge
        // draws with.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        g.widget.setFont(font);
        g.widget.setFontColor(0x000000);
        g.widget.setCaption(QStringLiteral("Memory"));
        const QImage image = render(g.widget);
        const QFontMetrics metrics(font);
        // The figure is placed by the width of "AA", whatever its own text, so its start does not
        // shift between "0%" and "60%".
        const QPoint figure = PieGeometry::figureOrigin(100, 100, metrics.horizontalAdvance(QStringLiteral("AA")));
        const QPoint caption = PieGeometry::captionOrigin(100, 100, 6);
        // At 60 percent the main share ends at 216 degrees, while the caption starts left of the
        // centre, over the slice. Its cell must have the main colour all the same.
        const QColor background = TColors::toQColor(percent == 0 ? Slice : Main);
        // The first pixel of each opaque text cell is its background.
        EXPECT_EQ(at(image, figure.x(), figure.y()), background) << percent;
        EXPECT_EQ(at(image, caption.x(), caption.y()), background) << percent;
        // Some pixel in each cell is text.
        auto hasInk = [&](QPoint origin, const QString &text) {
            for (int y = origin.y(); y < origin.y() + metrics.height(); ++y)
                for (int x = origin.x(); x < origin.x() + metrics.horizontalAdvance(text); ++x)
                    if (at(image, x, y) != background)
                        return true;
            return false;
        };
        EXPECT_TRUE(hasInk(figure, QString::number(percent) + u'%')) << percent;
        EXPECT_TRUE(hasInk(caption, QStringLiteral("Memory"))) << percent;
    }
}

TEST(TPieGraf, HidingTheTextRedrawsTheDiscOverIt)
{
    Gauge g(100, 25, true);
    g.widget.setFontColor(0x000000);
    g.widget.setCaption(QStringLiteral("Memory"));
    const QImage before = render(g.widget);
    g.widget.setShowText(false);
    const QImage after = render(g.widget);
    EXPECT_NE(before, after);
    // The sampled row is 47 + 5 = 52, inside the former caption cell and below the share's border
    // at y = 49.
    const QPoint caption = PieGeometry::captionOrigin(100, 100, 6);
    for (int x = caption.x(); x < caption.x() + 20; ++x)
        EXPECT_NE(at(after, x, caption.y() + 5), QColor(Qt::black)) << x;
}

TEST(TPieGraf, TextOutsideTheDiscLastsUntilTheNextFullRedraw)
{
    // A long caption on a small gauge runs past the disc onto the panel.
    Gauge g(60, 40, true);
    g.widget.setCaption(QStringLiteral("Drive C and a long caption"));
    g.widget.show();
    // Pixels of the panel left of the disc, inside the bevel, in the caption's cell.
    auto bare = [&g](const QImage &image) {
        int n = 0;
        for (int y = 28; y < 36; ++y)
            for (int x = 1; x < 4; ++x)
                n += at(image, x, y) == g.widget.color();
        return n;
    };
    // This first render must come before the texts are switched off: it puts the caption on the
    // panel.
    EXPECT_EQ(bare(render(g.widget)), 0);

    // Switching the texts off draws the disc alone: the panel keeps the text...
    g.widget.setShowText(false);
    EXPECT_EQ(bare(render(g.widget)), 0);
    // ...until the system redraws the gauge, which paints it whole.
    g.widget.hide();
    g.widget.show();
    EXPECT_EQ(bare(render(g.widget)), 24);
}

TEST(TPieGraf, EveryCaptionWriteRepaintsAtOnce)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            // Returning false passes the event on, so the gauge still paints as usual.
            return false;
        }
    } counter;
    TPieGraf gauge;
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    // Installed after the window is exposed, so that the paints of its first showing are not
    // counted.
    gauge.installEventFilter(&counter);
    gauge.setCaption(QStringLiteral("Memory"));
    // No events are processed in between, so the paint must have happened inside setCaption(). The
    // second write, with an equal text, must paint as well.
    EXPECT_EQ(counter.paints, 1);
    gauge.setCaption(QStringLiteral("Memory"));
    EXPECT_EQ(counter.paints, 2);
}

TEST(TPieGraf, AccessibleNameValueAndDescription)
{
    TPieGraf gauge;
    gauge.setCaption(QStringLiteral("Memory"));
    gauge.setPercent(63);
    gauge.setToolTip(QStringLiteral("Free Total Memory is 63 %"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Memory"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Free Total Memory is 63 %"));
    QAccessibleValueInterface *value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 63);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // Its text is the caption and the percent as shown: what a review of
    // the screen reads, one gauge told from another.
    QAccessibleTextInterface *text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, -1), QStringLiteral("Memory 63%"));
    EXPECT_EQ(text->characterCount(), 10);
    gauge.resize(100, 100);
    gauge.show();
    const QRect first = text->characterRect(0), last = text->characterRect(9);
    EXPECT_TRUE(iface->rect().contains(first)) << "the text lies where the gauge is";
    EXPECT_LT(first.left(), last.left());
    EXPECT_EQ(text->offsetAtPoint(last.center()), 9);
}

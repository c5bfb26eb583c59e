/*
 * Builds the main window on a range of screen sizes and checks its layouts by measurement. One
 * test crosses 13 screens with four layouts and looks at the place of each control, the framed
 * window and the status text; another compares outer sizes with fixed numbers; the last follows
 * the window's position as the layout changes. The tables of screens and layouts are constant, and
 * platform, desktop and window are made anew for each case, so no case sees the state of another.
 */
#include "main/TfmOrvo.h"

#include "controls/TDice.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "ui/BevelPanel.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QLayout>

#include <functional>

// The main window on the screens people have: in every layout each control
// lies inside the client area, the window fits the screen and the status
// text fits its panel.
namespace {

struct Screen
{
    const char *name;
    // The 2560x1600 screen at scale 2 is therefore entered as 1280x800, its pixels divided by the
    // scale.
    QSize size; // in device-independent pixels
};

const Screen screens[] = {
    {"640x480", {640, 480}},     {"800x600", {800, 600}},       {"1024x768", {1024, 768}},
    {"1280x800", {1280, 800}},   {"1366x768", {1366, 768}},     {"1440x900", {1440, 900}},
    {"1920x1080", {1920, 1080}}, {"1920x1200", {1920, 1200}},   {"2560x1440", {2560, 1440}},
    {"3840x2160", {3840, 2160}}, {"portrait 1080x1920", {1080, 1920}},
    {"2560x1600 at scale 2", {1280, 800}}, {"21:9 3440x1440", {3440, 1440}},
};

struct Layout
{
    const char *name;
    // The "start" entry does nothing and so keeps the layout the form opens in.
    std::function<void(TfmOrvo &)> apply;
};

const Layout layouts[] = {
    {"start", [](TfmOrvo &) {}},
    {"Small", [](TfmOrvo &w) { w.Small1Click(); }},
    {"Medium", [](TfmOrvo &w) { w.Medium1Click(); }},
    {"Large", [](TfmOrvo &w) { w.Large1Click(); }},
};

void expectTextFits(const BevelPanel &panel, const std::string &where)
{
    // The text is measured in textFont() and held against innerRect(), not against the full panel.
    const QFontMetrics metrics(panel.textFont());
    EXPECT_LE(metrics.horizontalAdvance(panel.text()), panel.innerRect().width()) << where;
    EXPECT_LE(metrics.height(), panel.innerRect().height()) << where;
}

} // namespace

TEST(TfmOrvoScreens, EveryLayoutHoldsItsControlsAndFitsTheScreen)
{
    for (const Screen &screen : screens) {
        for (const Layout &layout : layouts) {
            const std::string where = std::string(screen.name) + ", " + layout.name;
            FakePlatform platform;
            ScriptedDesktop desktop;
            desktop.screen = screen.size;
            TfmOrvo w(platform, desktop);
            w.FormActivate();
            layout.apply(w);
            // The window is not shown and no events run, so a pending layout could leave the
            // central widget at its old size; this applies it at once.
            w.layout()->activate();

            const QRect client = w.centralWidget()->rect();
            const auto controls = w.centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (const QWidget *control : controls) {
                // A die takes its square at its next paint.
                const auto *die = qobject_cast<const TDice *>(control);
                const QRect place(control->pos(), die ? die->sizeHint() : control->size());
                EXPECT_TRUE(client.contains(place)) << where << ": " << control->objectName().toStdString() << " at "
                                                    << testing::PrintToString(place) << " outside "
                                                    << testing::PrintToString(client);
            }

            // The window with the desktop's frame around it.
            const QSize framed = w.size() + QSize(2 * WindowFrame::FrameWidth,
                                                  2 * WindowFrame::FrameWidth + WindowFrame::CaptionHeight);
            EXPECT_LE(framed.width(), screen.size.width()) << where;
            EXPECT_LE(framed.height(), screen.size.height()) << where;

            // Measured before Real1Click(), which puts the memory text in place of the drive text.
            expectTextFits(*w.Panel1, where + ", drive text");
            w.Real1Click();
            expectTextFits(*w.Panel1, where + ", Real");
        }
    }
}

TEST(TfmOrvoScreens, FourByThreeScreensKeepTheDesignNumbers)
{
    // These screens scale alike in both directions: 800 / 640 and 600 / 480 are both 1.25, so
    // Large at 560 by 320 becomes 700 by 400.
    const struct { QSize screen; std::function<void(TfmOrvo &)> apply; QSize outer; } cases[] = {
        {{800, 600}, [](TfmOrvo &) {}, {400, 235}},
        {{800, 600}, [](TfmOrvo &w) { w.Small1Click(); }, {393, 235}},
        {{800, 600}, [](TfmOrvo &w) { w.Large1Click(); }, {700, 400}},
        {{1024, 768}, [](TfmOrvo &w) { w.Medium1Click(); }, {728, 364}},
    };
    for (const auto &c : cases) {
        FakePlatform platform;
        ScriptedDesktop desktop;
        desktop.screen = c.screen;
        TfmOrvo w(platform, desktop);
        c.apply(w);
        EXPECT_EQ(w.outerSize(), c.outer) << c.screen.width();
    }
}

TEST(TfmOrvoScreens, ALargerLayoutKeepsTheWindowOnTheScreen)
{
    for (const Screen &screen : screens) {
        FakePlatform platform;
        ScriptedDesktop desktop;
        desktop.screen = screen.size;
        TfmOrvo w(platform, desktop);
        w.show(); // centred in the start layout
        const QPoint centred = w.pos();
        w.Small1Click();
        EXPECT_EQ(w.pos(), centred) << screen.name; // it fits where it is: it stays
        w.Large1Click();
        // A window 320 wide, centred on a 640 wide screen, starts at 160; Large, 560 wide, would
        // end at 720 from there, so the window has to move left. frameGeometry() counts the frame
        // too.
        EXPECT_TRUE(QRect(QPoint(0, 0), screen.size).contains(w.frameGeometry()))
            << screen.name << ": " << testing::PrintToString(w.frameGeometry());
    }
}

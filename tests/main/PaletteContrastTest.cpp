/*
 * Shows each window under a light and then a dark application palette, grabs it as an image and
 * measures the contrast of chosen areas in that image. A test builds its window on the fake
 * platform, brings it to a state where its texts are showing, and lists the areas to measure. The
 * areas start out relative to a widget and are moved into window coordinates just before
 * measuring. The palette is shared by the whole application, so the fixture sets it before a
 * window is built and puts the old one back afterwards.
 */
#include "main/TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "storage/TFmDir.h"
#include "storage/TfmFiles.h"
#include "support/Contrast.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "sysinfo/TfmMem.h"
#include "ui/BevelPanel.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TDriveComboBox.h"
#include "ui/TStringGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

// Every text of every window stays readable under a light and a dark
// desktop palette: at least 4.5 : 1 against its background, on the pixels
// drawn.
namespace {

QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    // Without a colour group, setColor sets the active, inactive and disabled colours alike, so
    // the result does not depend on whether the window has the focus.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    return p;
}

// One area to measure, with the name used in failure messages. The widget is not owned and has to
// outlive the check.
struct Text
{
    std::string name;
    const QWidget *widget;
    QRect area; // in the widget's own coordinates
};

// A whole control, less a frame's width all round.
Text whole(const char *name, const QWidget *widget, int inset = 3)
{
    // The inset keeps the frame's own lines out of the measurement: a control of 100 by 20 with an
    // inset of 3 leaves 94 by 14. Labels are passed with 0 to be measured in full.
    return {name, widget, widget->rect().adjusted(inset, inset, -inset, -inset)};
}

// One item of a list or a grid, less its icon, if any: in viewport coordinates.
Text item(const char *name, const QAbstractItemView *view, const QModelIndex &index, int iconRoom = 0)
{
    QRect cell = view->visualRect(index).adjusted(iconRoom, 1, -1, -1);
    // visualRect answers relative to the viewport, which may start inside the view because of a
    // frame or headers. Adding the viewport's offset gives coordinates of the view itself, as the
    // area field needs.
    cell.translate(view->viewport()->mapTo(view, QPoint(0, 0)));
    return {name, view, cell};
}

void expectReadable(QWidget *window, const std::vector<Text> &texts, const std::string &palette)
{
    // The window has to be shown and its pending events handled before the grab, so that layout is
    // done and the visibility check below can hold.
    window->show();
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    for (const Text &t : texts) {
        // A failed ASSERT leaves only this function: the remaining texts go unmeasured and the
        // window is not hidden here, but the calling test carries on.
        ASSERT_TRUE(t.widget->isVisible()) << t.name;
        // The image covers the whole window, so the corner is mapped from the widget to the
        // window; the size stays the same.
        const QRect area(t.widget->mapTo(window, t.area.topLeft()), t.area.size());
        EXPECT_GE(Contrast::ofText(image, area), 4.5) << palette << ": " << t.name;
    }
    window->hide();
}

// The parameter picks the palette: true for dark, false for the style's standard one.
class PaletteContrast : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Must be read before the next line replaces it, or TearDown would restore the test
        // palette and later tests would inherit it.
        m_saved = QApplication::palette();
        QApplication::setPalette(GetParam() ? darkPalette() : QApplication::style()->standardPalette());
        // Gives the lists something to draw: a folder and two files in the current directory, and
        // two open windows. Without rows there would be no item to measure.
        platform.files.addDirectory("/", "data");
        platform.files.addDirectory("/data", "folder");
        platform.files.add("/data", "report.txt", 300);
        platform.files.add("/data", "notes.txt", 100);
        platform.driveSource.setCurrentDirectory("/data");
        platform.windowSource.list = {{1, QStringLiteral("Editor")}, {2, QStringLiteral("Terminal")}};
    }
    void TearDown() override { QApplication::setPalette(m_saved); }

    std::string paletteName() const { return GetParam() ? "dark" : "light"; }

    FakePlatform platform;
    ScriptedDesktop desktop;

private:
    QPalette m_saved;
};

} // namespace

TEST_P(PaletteContrast, MainWindow)
{
    TfmOrvo w(platform, desktop);
    w.show(); // its first showing activates it, which ends any game
    QApplication::processEvents();
    w.Craps1->trigger();
    expectReadable(&w, {whole("status panel", w.Panel1), whole("game panel", w.Panel2),
                        whole("drive selector", w.DriveComboBox1)},
                   paletteName());
}

TEST_P(PaletteContrast, DirectoryWindow)
{
    TFmDir w(platform, desktop, [] { return QChar(u'c'); }, ListFont{});
    w.FormActivate();
    // Takes the last row of the tree. The 40 pixels passed to item() below leave out the icon at
    // its left, whose colours would otherwise be measured along with the text.
    const QModelIndex folder = w.DirectoryListBox1->model()->index(w.DirectoryListBox1->count() - 1, 0);
    expectReadable(&w, {whole("drive selector", w.DriveComboBox1), whole("status panel", w.Panel1),
                        whole("note", w.Label1, 0), item("tree", w.DirectoryListBox1, folder, 40)},
                   paletteName());
    // Its folders are black, as designed, on the white that black was chosen for.
    EXPECT_EQ(w.DirectoryListBox1->palette().color(QPalette::Text), QColor(Qt::black)) << paletteName();
    EXPECT_EQ(w.DirectoryListBox1->palette().color(QPalette::Base), QColor(Qt::white)) << paletteName();
    w.Files1Click();
    expectReadable(&w, {item("file grid", w.StringGrid1, w.StringGrid1->model()->index(1, 0))}, paletteName());
}

TEST_P(PaletteContrast, SearchWindow)
{
    TfmFiles w(platform, desktop, u'c', ListFont{});
    // Both files in /data match this mask, so the search has results for the grid to show in row
    // 1.
    w.Edit1->setText(QStringLiteral("*.txt"));
    w.Button1Click();
    const QModelIndex folder = w.DirectoryListBox1->model()->index(w.DirectoryListBox1->count() - 1, 0);
    expectReadable(&w, {whole("status panel", w.Panel1), whole("drive selector", w.DriveComboBox1),
                        whole("mask help", w.Label1, 0), whole("running count", w.Progress, 0),
                        whole("button", w.Button1, 6), whole("mask", w.Edit1),
                        item("tree", w.DirectoryListBox1, folder, 40),
                        item("result grid", w.StringGrid1, w.StringGrid1->model()->index(1, 0))},
                   paletteName());
}

TEST_P(PaletteContrast, MemoryScreen)
{
    TfmMem w(platform);
    w.FormActivate();
    expectReadable(&w, {whole("figures", w.Panel2), whole("heading", w.Panel1),
                        item("window list", w.ListBox1, w.ListBox1->model()->index(0, 0))},
                   paletteName());
}

// Bool() yields false and true, so each test above runs twice, once per palette.
INSTANTIATE_TEST_SUITE_P(LightAndDark, PaletteContrast, ::testing::Bool());

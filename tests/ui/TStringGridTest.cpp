#include "ui/TStringGrid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

#include "support/AddressSpaceLimit.h"
#include "support/Contrast.h"
#include "system/BigVector.h"
#include "ui/GridRows.h"

#include <new>

TEST(TStringGrid, CellsRowsAndTheNameBehindARow)
{
    TStringGrid grid(4);
    EXPECT_EQ(grid.RowCount(), 1);
    grid.setRowCount(0);
    // A grid keeps at least one row, even when asked for none.
    EXPECT_EQ(grid.RowCount(), 1);
    grid.setRowCount(3);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.Cells(0, 2), QString());

    const std::uint32_t folder = grid.rows().addFolder("/Home/Me/");
    grid.setFileRow(1, folder, "  Report 2026.PDF ", 512, 1);
    // The shown path is in lower case and loses its trailing space, but keeps the leading ones.
    // The stored name below keeps its case and every space.
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("/home/me/  report 2026.pdf"));
    // Sizes are right-aligned to 12 characters: 512 gets nine spaces in front.
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("         512"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.Cells(3, 1), QString());
    EXPECT_EQ(grid.rows().fileName(1), QByteArray("/Home/Me/  Report 2026.PDF "));
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1)).toString(), QStringLiteral("         512"));

    // A name that is not UTF-8 is listed and still names its file.
    grid.setFileRow(2, folder, "caf\xe9.txt", 3, 2);
    EXPECT_TRUE(grid.Cells(0, 2).startsWith(QStringLiteral("/home/me/caf")));
    EXPECT_EQ(grid.rows().fileName(2), QByteArray("/Home/Me/caf\xe9.txt"));

    grid.setCells(0, 1, QStringLiteral("Deleted "));
    grid.setCells(1, 1, QStringLiteral(" "));
    EXPECT_EQ(grid.Cells(0, 1), QStringLiteral("Deleted "));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral(" "));
    // Once plain text has been written over its cells, the row no longer names a file, although
    // its untouched third column still reads 1.
    EXPECT_TRUE(grid.rows().fileName(1).isEmpty());
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("1"));

    // Column 5 does not exist in a grid of four; the write must do no harm.
    grid.setCells(5, 0, QStringLiteral("outside"));
    grid.setCells(3, 0, QStringLiteral("note"));
    EXPECT_EQ(grid.Cells(3, 0), QStringLiteral("note"));
    grid.setRowCount(1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cells(3, 0), QStringLiteral("note"));
    // Thirteen digits exceed the padded width and come out whole, not cut.
    EXPECT_EQ(PadSizeText(1234567890123), QStringLiteral("1234567890123"));
    EXPECT_EQ(PadSizeText(0), QStringLiteral("           0"));
    grid.repaintNow();
}

TEST(TStringGrid, NamesShowWithoutControlsOrDirectionOverrides)
{
    TStringGrid grid(3);
    grid.setRowCount(2);
    const std::uint32_t folder = grid.rows().addFolder("/d/");
    grid.setFileRow(0, folder, "evil\xe2\x80\xaetxt.exe", 1, 1); // U+202E RIGHT-TO-LEFT OVERRIDE
    grid.setFileRow(1, folder, "nl\nrest\tx", 1, 2);
    // Reads through the model, as a view does, rather than through Cells().
    auto shown = [&](int row) { return grid.model()->data(grid.model()->index(row, 0)).toString(); };
    EXPECT_EQ(shown(0), QStringLiteral("/d/eviltxt.exe"));
    EXPECT_EQ(shown(1), QStringLiteral("/d/nlrestx"));
    // A screen reader must get the same cleaned text as the screen shows.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 0), Qt::AccessibleTextRole).toString(), shown(0));
    // The bytes stay for the delete.
    EXPECT_EQ(grid.rows().fileName(0), QByteArray("/d/evil\xe2\x80\xaetxt.exe"));
    EXPECT_EQ(grid.rows().fileName(1), QByteArray("/d/nl\nrest\tx"));
}

TEST(TStringGrid, TheCellWithTheKeyboardHasAFrameThatCanBeSeen)
{
    // The focused cell of a grid and the focused item of a folder tree, in a
    // light and a dark palette: the frame stands out from the cell at 3 : 1
    // or more, selected or not.
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    for (const QPalette &palette : {QPalette(Qt::white), dark}) {
        for (const bool selected : {false, true}) {
            QWidget window;
            TStringGrid grid(2, &window);
            grid.setPalette(palette);
            grid.setGeometry(0, 0, 200, 100);
            grid.setRowCount(3);
            grid.setCells(0, 1, QStringLiteral("a"));
            window.show();
            window.activateWindow();
            // A widget has keyboard focus only in an active window, so the grid's focus is set and
            // checked after this wait.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            grid.setFocus();
            // Both flags make the cell current; Clear leaves it unselected, so the frame is also
            // tested without the highlight behind it.
            grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 1), selected
                                                       ? QItemSelectionModel::ClearAndSelect
                                                       : QItemSelectionModel::Clear);
            ASSERT_TRUE(grid.hasFocus());
            const QImage shot = grid.viewport()->grab().toImage();
            const QRect cell = grid.visualRect(grid.model()->index(1, 1));
            // The "a" stands in the first column, so this cell is empty and its centre gives the
            // plain background, not a glyph.
            const QColor inside = shot.pixelColor(cell.center());
            // One pixel in from the left edge, at half height, is where the frame is expected to
            // be painted.
            const QColor frame = shot.pixelColor(cell.left() + 1, cell.center().y());
            EXPECT_GE(Contrast::ratio(frame, inside), 3.0) << selected << ' ' << palette.color(QPalette::Base).name().toStdString();
        }
    }
}

// Memory that runs out while a row is added leaves no half-made row: the
// grid holds exactly the rows a partial read counted.
TEST(GridRows, ARowIsAddedWholeOrNotAtAll)
{
    GridRows rows(3);
    const QByteArray name(60'000, 'f'); // the names run out first
    int added = 0;
    {
        BigMemory::settle();
        const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (64ull << 20));
        if (!limit.applied())
            GTEST_SKIP() << "the address space cannot be capped here";
        try {
            for (; added < 100'000; ++added)
                rows.appendFileRow(GridRows::NoFolder, name.constData(), std::size_t(name.size()), added, added + 1);
        } catch (const std::bad_alloc &) {
        }
    }
    ASSERT_GT(added, 1);
    ASSERT_LT(added, 100'000);
    EXPECT_EQ(rows.rowCount(), added);
    EXPECT_EQ(rows.cell(2, added - 1), QStringLiteral("%1").arg(added));
}

// The view keeps a record of every row, and memory that runs out while Qt
// grows it is a crash inside Qt, not an exception. So the room the view
// will need is kept aside first: rows it could not record are refused
// whole, before anything changes.
TEST(TStringGrid, RowsTheViewCannotRecordAreRefusedWhole)
{
    TStringGrid grid(3);
    grid.resize(400, 300);
    const auto fill = [](int count) {
        return [count](GridRows &rows) {
            for (int i = 0; i < count; ++i)
                rows.appendFileRow(GridRows::NoFolder, "f", 1, i, rows.rowCount());
        };
    };
    grid.blankCells(); // a blank first row, as a search's grid has
    grid.appendRows(200'000, fill(200'000));
    grid.rows().reserve(1'200'001, 1'000'000); // the grid's own rows are not what runs out here
    GridRows other(3);
    other.setRowCount(1'200'001);
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"rows appended", [&] { grid.appendRows(1'000'000, fill(1'000'000)); }},
        {"more rows", [&] { grid.setRowCount(1'200'001); }},
        {"other rows", [&] { grid.setRows(std::move(other)); }},
    };
    for (const auto &[what, change] : changes) {
        bool refused = false;
        {
            BigMemory::settle();
            const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (256ull << 10));
            if (!limit.applied())
                GTEST_SKIP() << "the address space cannot be capped here";
            try {
                change();
            } catch (const std::bad_alloc &) {
                refused = true;
            }
        }
        EXPECT_TRUE(refused) << what;
        EXPECT_EQ(grid.model()->rowCount(), 200'001) << what;
        EXPECT_EQ(grid.verticalHeader()->count(), grid.model()->rowCount()) << what;
    }

    // With memory again, they go in, and the view follows.
    grid.appendRows(1'000'000, fill(1'000'000));
    EXPECT_EQ(grid.model()->rowCount(), 1'200'001);
    EXPECT_EQ(grid.verticalHeader()->count(), grid.model()->rowCount());
    grid.scrollToBottom();
    grid.grab();

    // The room kept is enough for a view that records every row anew: one
    // shown on the grid's rows after they were fewer goes in under the cap.
    grid.setRowCount(1);
    QTableView later;
    later.setModel(grid.model());
    {
        BigMemory::settle();
        const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (256ull << 10));
        grid.appendRows(1'000'000, fill(1'000'000));
    }
    EXPECT_EQ(later.verticalHeader()->count(), grid.model()->rowCount());
    EXPECT_EQ(grid.model()->rowCount(), 1'000'001);
}

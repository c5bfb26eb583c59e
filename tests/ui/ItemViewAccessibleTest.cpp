#include "ui/ItemViewAccessible.h"
#include "ui/TStringGrid.h"

#include "support/AccessibleEvents.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// A grid of `n` named rows, shown, with room for a few of them.
struct BigGrid
{
    explicit BigGrid(int n)
    {
        GridRows rows(3);
        for (int i = 0; i < n; ++i) {
            const QByteArray name = "file" + QByteArray::number(i);
            rows.appendFileRow(GridRows::NoFolder, name.constData(), std::size_t(name.size()), i, i + 1);
        }
        grid.setRows(std::move(rows));
        grid.resize(300, 200);
        grid.show();
    }

    QAccessibleInterface *table() { return QAccessible::queryAccessibleInterface(&grid); }

    TStringGrid grid{3};
};

} // namespace

TEST(ItemViewAccessible, AMillionRowsAreAsCheapAsAScreenful)
{
    BigGrid big(1'000'000);
    QAccessibleInterface *table = big.table();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    // Every row through the table; children only a window of rows from the top.
    EXPECT_EQ(table->tableInterface()->rowCount(), 1'000'000);
    EXPECT_EQ(table->tableInterface()->columnCount(), 3);
    EXPECT_EQ(table->childCount(), ItemViewAccessible::WindowRows * 3);
    EXPECT_EQ(table->tableInterface()->cellAt(999'999, 0)->text(QAccessible::Name), "file999999");
    EXPECT_EQ(table->tableInterface()->cellAt(1'000'000, 0), nullptr);
    EXPECT_EQ(table->tableInterface()->cellAt(0, 3), nullptr);

    // Scrolled down, the window begins at the first row in sight.
    big.grid.scrollTo(big.grid.model()->index(500'000, 0), QAbstractItemView::PositionAtTop);
    QAccessibleInterface *first = table->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), "file500000");
    EXPECT_EQ(first->tableCellInterface()->rowIndex(), 500'000);
    EXPECT_EQ(table->indexOfChild(first), 0);
    QAccessibleInterface *fifth = table->child(4 * 3 + 1);
    EXPECT_EQ(fifth->tableCellInterface()->rowIndex(), 500'004);
    EXPECT_EQ(fifth->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(table->indexOfChild(fifth), 13);
    EXPECT_EQ(fifth->parent(), table);
    // A cell out of the window is reachable but is no child.
    EXPECT_EQ(table->indexOfChild(table->tableInterface()->cellAt(3, 0)), -1);
    EXPECT_FALSE(first->state().invisible);
    EXPECT_TRUE(table->tableInterface()->cellAt(3, 0)->state().invisible);
}

TEST(ItemViewAccessible, CellsReadWhatIsThereNow)
{
    BigGrid big(50);
    QAccessibleTableInterface *table = big.table()->tableInterface();
    QAccessibleInterface *cell = table->cellAt(2, 0);
    EXPECT_EQ(cell->text(QAccessible::Name), "file2");
    // A rescan puts other rows in; the same place reads the new row.
    GridRows fewer(3);
    fewer.appendFileRow(GridRows::NoFolder, "zeta", 4, 1, 1);
    fewer.appendFileRow(GridRows::NoFolder, "alpha", 5, 2, 2);
    fewer.appendFileRow(GridRows::NoFolder, "mid", 3, 3, 3);
    big.grid.setRows(std::move(fewer));
    EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Name), "mid");
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    // A client walking every cell of a big grid does not pile up objects:
    // what it asked for long ago may go, what it asks for now is right.
    BigGrid walked(20'000);
    QAccessibleTableInterface *all = walked.table()->tableInterface();
    for (int row = 0; row < 20'000; ++row)
        ASSERT_EQ(all->cellAt(row, 0)->tableCellInterface()->rowIndex(), row);
    EXPECT_EQ(all->cellAt(7, 0)->text(QAccessible::Name), "file7");
}

TEST(ItemViewAccessible, TheCurrentCellIsFocusedAndSelected)
{
    BigGrid big(1000);
    big.grid.setFocus();
    big.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&big.grid));
    big.grid.setCurrentIndex(big.grid.model()->index(900, 1));
    QAccessibleInterface *table = big.table();
    QAccessibleInterface *cell = table->tableInterface()->cellAt(900, 1);
    if (big.grid.hasFocus()) {
        EXPECT_TRUE(cell->state().focused);
        EXPECT_EQ(table->focusChild(), cell);
    }
    EXPECT_TRUE(cell->state().selected);
    EXPECT_EQ(table->tableInterface()->selectedCells(), QList<QAccessibleInterface *>{cell});

    // A client moves the focus to another cell by its action.
    QAccessibleInterface *other = table->tableInterface()->cellAt(10, 0);
    ASSERT_NE(other->actionInterface(), nullptr);
    other->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(big.grid.currentIndex(), big.grid.model()->index(10, 0));
    EXPECT_TRUE(other->state().selected);
    EXPECT_FALSE(cell->state().selected);
    // Cells not selected say nothing of selection: a row read aloud is not
    // "not selected" cell after cell.
    EXPECT_FALSE(cell->state().selectable);
    EXPECT_TRUE(other->state().selectable);
}

// A cell names its column through its header, which a screen reader says
// when the cursor moves to another column; a grid without column names (and
// a list) has none.
TEST(ItemViewAccessible, CellsNameTheirColumns)
{
    BigGrid big(10);
    big.grid.setColumnNames({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Number")});
    QAccessibleTableCellInterface *cell = big.table()->tableInterface()->cellAt(3, 1)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    const QList<QAccessibleInterface *> headers = cell->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.constFirst()->text(QAccessible::Name), QStringLiteral("Size"));
    EXPECT_EQ(headers.constFirst()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(headers.constFirst()->parent(), big.table());
    EXPECT_EQ(big.table()->tableInterface()->cellAt(5, 1)->tableCellInterface()->columnHeaderCells(), headers);

    BigGrid unnamed(10);
    EXPECT_TRUE(unnamed.table()->tableInterface()->cellAt(3, 1)->tableCellInterface()->columnHeaderCells().isEmpty());
}

// Events reach assistive technology only through a live bridge: ctest's
// a11y-bridge entry runs this with one (support/with-a11y-bridge.sh);
// elsewhere it is skipped.
TEST(ItemViewAccessible, FocusAndSelectionAnnounceTheCellItself)
{
    BigGrid big(1000);
    big.grid.setFocus();
    big.grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&big.grid));
    for (int wait = 0; wait < 100 && !QAccessible::isActive(); ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!QAccessible::isActive()) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("ORVO_REQUIRE_BRIDGE")) << "the bridge did not come up";
        GTEST_SKIP() << "no accessibility bridge on this platform";
    }
    AccessibleEvents events;
    // Far past the window of children: the events must name the cell, not a
    // child number.
    big.grid.setCurrentIndex(big.grid.model()->index(900, 1));
    const QString name = big.table()->tableInterface()->cellAt(900, 1)->text(QAccessible::Name);
    for (const QAccessible::Event type : {QAccessible::Focus, QAccessible::Selection})
        EXPECT_NE(std::find(events.heard.begin(), events.heard.end(), std::pair{type, name}), events.heard.end())
            << type;
}

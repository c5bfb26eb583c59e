#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QAbstractItemView;
class QItemSelection;
class QModelIndex;

// The program's grids and folder lists as assistive technology sees them,
// as cheap with a million rows as with ten. Qt's own interface makes an
// object for every cell a client asks about, keeps them all, and counts
// every cell as a child: one request for the children of a big grid built
// millions of objects and a reply larger than the bus carries.
//
// Here the children are the cells of a window of rows beginning at the first
// row in sight; every other cell is reached through the table (row, column),
// as clients do for tables that manage their descendants. Cells are made
// when asked for and all let go when the rows change, and the views announce
// focus and selection by cell, not by child number.
class ItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    // At most this many rows are children at once: more than any screen shows.
    static constexpr int WindowRows = 256;

    ItemViewAccessible(QAbstractItemView *view, QAccessible::Role role, QAccessible::Role cellRole);
    ~ItemViewAccessible() override;

    // Installs the interface for the program's grid and folder list.
    static void install();
    // What the views call in place of their base class's announcements:
    // the current cell changed, or the view got the keyboard focus (the
    // cell there is where it stands, and is said with the view).
    static void currentChanged(QAbstractItemView *view, const QModelIndex &current);
    static void selectionChanged(QAbstractItemView *view, const QItemSelection &selected);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // The named header of a column, for its cells; none where the view names
    // no columns (a list).
    QAccessibleInterface *headerAt(int column) const;

private:
    QAbstractItemView *view() const;
    int firstChildRow() const;
    void forgetCells() const;

    QAccessible::Role m_cellRole;
    // Cells made so far, by (row, column), until the rows change.
    mutable QHash<quint64, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headers;
};

#include "ItemViewAccessible.h"

#include "ui/ItemCellAccessible.h"
#include "ui/ItemHeaderAccessible.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TStringGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <utility>

namespace {

// A place as one key: rows and columns are never negative here.
quint64 key(int row, int column)
{
    // The row fills the upper half, so no two places share a key: row 2, column 3 gives 2 *
    // 4294967296 + 3 = 8589934595.
    return (quint64(quint32(row)) << 32) | quint32(column);
}

QAccessibleInterface *create(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(TStringGrid::staticMetaObject.className()))
        return new ItemViewAccessible(static_cast<QAbstractItemView *>(object), QAccessible::Table,
                                      QAccessible::Cell);
    if (className == QLatin1String(TDirectoryListBox::staticMetaObject.className()))
        return new ItemViewAccessible(static_cast<QAbstractItemView *>(object), QAccessible::List,
                                      QAccessible::ListItem);
    // Null lets Qt go on to its other factories and to the names of the base classes.
    return nullptr;
}

// The cell's own interface for a view's index, or none.
QAccessibleInterface *cellOf(QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return nullptr;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    return table && table->tableInterface() ? table->tableInterface()->cellAt(index.row(), index.column())
                                            : nullptr;
}

} // namespace

ItemViewAccessible::ItemViewAccessible(QAbstractItemView *view, QAccessible::Role role, QAccessible::Role cellRole)
    : QAccessibleWidget(view, role)
    , m_cellRole(cellRole)
{
}

ItemViewAccessible::~ItemViewAccessible()
{
    // m_cells holds only ids; the objects are registered with QAccessible and would stay there
    // after this interface has gone.
    forgetCells();
}

void ItemViewAccessible::install()
{
    // The static's initialiser runs once, so repeated calls do not add the factory twice. The
    // comma supplies a value, as installFactory returns none.
    static const bool installed = (QAccessible::installFactory(&create), true);
    Q_UNUSED(installed);
}

void ItemViewAccessible::currentChanged(QAbstractItemView *view, const QModelIndex &current)
{
    // Without a listening client no cell is built, and a view without the focus must not claim it.
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    if (QAccessibleInterface *cell = cellOf(view, current)) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void ItemViewAccessible::selectionChanged(QAbstractItemView *view, const QItemSelection &selected)
{
    if (!QAccessible::isActive() || selected.isEmpty())
        return;
    // One event stands for the whole change, sent for the top left cell of its first range; a
    // change that only deselects sends nothing.
    if (QAccessibleInterface *cell = cellOf(view, selected.first().topLeft())) {
        QAccessibleEvent selection(cell, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
}

QAbstractItemView *ItemViewAccessible::view() const
{
    return static_cast<QAbstractItemView *>(widget());
}

void ItemViewAccessible::forgetCells() const
{
    const QHash<quint64, QAccessible::Id> cells = std::exchange(m_cells, {});
    for (const QAccessible::Id id : cells)
        QAccessible::deleteAccessibleInterface(id);
    const QHash<int, QAccessible::Id> headers = std::exchange(m_headers, {});
    for (const QAccessible::Id id : headers)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *ItemViewAccessible::headerAt(int column) const
{
    if (m_cellRole != QAccessible::Cell || column < 0 || column >= columnCount() || !view()->model()
        || view()->model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString().isEmpty())
        return nullptr;
    if (const QAccessible::Id id = m_headers.value(column)) {
        if (QAccessibleInterface *made = QAccessible::accessibleInterface(id))
            return made;
    }
    auto *header = new ItemHeaderAccessible(view(), column);
    m_headers.insert(column, QAccessible::registerAccessibleInterface(header));
    return header;
}

int ItemViewAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

int ItemViewAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
}

int ItemViewAccessible::firstChildRow() const
{
    // Looks just inside the viewport's corner; with no item there, counting starts at row 0. Child
    // numbers therefore shift as the view scrolls.
    const QModelIndex top = view()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int ItemViewAccessible::childCount() const
{
    // With 1000 rows, 3 columns and row 900 first in sight, 100 rows remain and make 300 children;
    // from row 0 the window caps it at 256 rows, 768 children.
    const int rows = std::clamp(rowCount() - firstChildRow(), 0, WindowRows);
    return rows * columnCount();
}

QAccessibleInterface *ItemViewAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns == 0)
        return nullptr;
    // Children run along each row in turn: with 3 columns and row 900 first, child 7 is row 900 +
    // 2, column 1.
    return cellAt(firstChildRow() + index / columns, index % columns);
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || child->parent() != this)
        return -1;
    // Undoes child(): row 902, column 1 gives 2 * 3 + 1 = 7. Cells outside the window of rows are
    // valid but have no child number, hence -1.
    const int offset = cell->rowIndex() - firstChildRow();
    const int index = offset * columnCount() + cell->columnIndex();
    return offset >= 0 && index < childCount() ? index : -1;
}

QAccessibleInterface *ItemViewAccessible::childAt(int x, int y) const
{
    // Clients ask in screen coordinates, while indexAt expects those of the viewport.
    const QPoint onViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex at = view()->indexAt(onViewport);
    return at.isValid() ? cellAt(at.row(), at.column()) : nullptr;
}

QAccessibleInterface *ItemViewAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

void *ItemViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Returns the stored cell of a place or makes one. With 3 columns, the store is emptied once it
// holds 4 * 256 * 3 = 3072 cells, before the new one goes in.
QAccessibleInterface *ItemViewAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const quint64 place = key(row, column);
    // A missing entry reads as id 0, which stands for no interface. An id whose interface has
    // since been deleted is dropped and the cell made anew.
    if (const QAccessible::Id id = m_cells.value(place)) {
        if (QAccessibleInterface *made = QAccessible::accessibleInterface(id))
            return made;
        m_cells.remove(place);
    }
    // A client walking a big grid cell by cell must not pile up objects.
    if (m_cells.size() >= 4 * WindowRows * std::max(1, columnCount()))
        forgetCells();
    auto *cell = new ItemCellAccessible(view(), row, column, m_cellRole);
    m_cells.insert(place, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int ItemViewAccessible::selectedCellCount() const
{
    return view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> ItemViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view()->selectionModel())
        return cells;
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes())
        if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
            cells << cell;
    return cells;
}

QString ItemViewAccessible::columnDescription(int column) const
{
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString ItemViewAccessible::rowDescription(int row) const
{
    return view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
}

int ItemViewAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> ItemViewAccessible::selectedRows() const
{
    QList<int> rows;
    if (!view()->selectionModel())
        return rows;
    // Qt lists a row here only when all its columns are selected, so a row with a few chosen cells
    // is not counted.
    for (const QModelIndex &index : view()->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

bool ItemViewAccessible::isRowSelected(int row) const
{
    return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
}

bool ItemViewAccessible::selectRow(int row)
{
    if (row < 0 || row >= rowCount() || !view()->selectionModel())
        return false;
    // Only the current index is set; the view's own selection mode decides what becomes selected
    // with it.
    view()->setCurrentIndex(view()->model()->index(row, 0, view()->rootIndex()));
    return true;
}

bool ItemViewAccessible::unselectRow(int row)
{
    if (!isRowSelected(row))
        return false;
    view()->selectionModel()->clearSelection();
    return true;
}

void ItemViewAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Rows came, went or moved: a cell made for one place may now stand for
    // another's text, so clients ask again.
    forgetCells();
}

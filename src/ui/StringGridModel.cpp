#include "StringGridModel.h"

#include "ui/DisplayText.h"

#include <new>

StringGridModel::StringGridModel(int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(columns)
{
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A file's name as the grid shows it and a screen reader reads it: no
    // line breaks, no text made to read backwards. The row keeps the bytes.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return DisplayText::plain(m_rows.cell(index.column(), index.row()));
    return {};
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section < m_columnNames.size())
        return m_columnNames[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

namespace {

// What a view records of a row (Qt's header keeps a section for each, and
// grows its list by copying it), with room for the rest of Qt's bookkeeping.
std::size_t viewsBytes(int rows)
{
    return (std::size_t(4) << 20) + std::size_t(std::max(rows, 0)) * 32;
}

} // namespace

void StringGridModel::forViews(int rows, const std::function<void()> &change)
{
    if (!m_viewsRoom.reserve(viewsBytes(rows)))
        throw std::bad_alloc();
    m_viewsRoom.spend(change);
}

void StringGridModel::setRowCount(int rows)
{
    rows = std::max(1, rows);
    const int before = m_rows.rowCount();
    if (rows > before) {
        m_rows.reserve(std::size_t(rows), 0); // what may run out of our own, first
        forViews(rows, [&] {
            beginInsertRows({}, before, rows - 1);
            m_rows.setRowCount(rows);
            endInsertRows();
        });
    } else if (rows < before) {
        beginRemoveRows({}, rows, before - 1);
        m_rows.setRowCount(rows);
        endRemoveRows();
    }
}

void StringGridModel::allChanged()
{
    emit dataChanged(index(0, 0), index(m_rows.rowCount() - 1, m_rows.columnCount() - 1));
}

void StringGridModel::replaceRows(GridRows &&rows)
{
    forViews(rows.rowCount(), [&] {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    });
}

void StringGridModel::appendRows(int count, const std::function<void(GridRows &)> &fill)
{
    if (count <= 0)
        return;
    const int before = m_rows.rowCount();
    forViews(before + count, [&] {
        beginInsertRows({}, before, before + count - 1);
        fill(m_rows);
        endInsertRows();
    });
}

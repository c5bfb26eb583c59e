#pragma once

#include "system/MemoryReserve.h"
#include "ui/GridRows.h"

#include <QAbstractTableModel>

#include <functional>

// A table model over a grid's rows, with no item per cell.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StringGridModel(int columns, QObject *parent = nullptr);

    GridRows &rows() { return m_rows; }
    const GridRows &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Column names, for assistive technology; rows are numbered from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setColumnNames(const QStringList &names) { m_columnNames = names; }

    // Row-count changes go through here, so that views follow.
    void setRowCount(int rows);
    // Tells views that every cell may have changed.
    void allChanged();
    // Takes other rows in place of these, rows and columns alike.
    void replaceRows(GridRows &&rows);
    // `fill` appends `count` rows at the end.
    void appendRows(int count, const std::function<void(GridRows &)> &fill);

private:
    // Runs a change of the row count that views follow, with the room they
    // need to record `rows` rows: views cannot take back what a change did
    // when memory runs out while they follow it (Qt crashes then). Throws
    // std::bad_alloc, before anything changed, when that room cannot be had.
    void forViews(int rows, const std::function<void()> &change);

    GridRows m_rows;
    MemoryReserve m_viewsRoom;
    QStringList m_columnNames;
};

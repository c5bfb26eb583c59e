#pragma once

#include "ui/GridRows.h"

#include <QTableView>

class StringGridModel;

// The program's grid of text cells: columns and rows addressed by number, no
// header rows or columns, single-cell selection, no editing. It draws only
// the rows in sight, so a million rows cost no more than their text.
class TStringGrid : public QTableView
{
    Q_OBJECT

public:
    TStringGrid(int columns, QWidget *parent = nullptr);

    GridRows &rows();
    const GridRows &rows() const;

    int RowCount() const;
    void setRowCount(int rows);
    QString Cells(int column, int row) const;
    void setCells(int column, int row, const QString &text);
    void setFileRow(int row, std::uint32_t folder, const QByteArray &name, std::int64_t size, std::int64_t number);

    // Rows made elsewhere (on a worker thread, say) take the place of these.
    void setRows(GridRows &&rows);
    // Every cell of every row := " "; the row count stays.
    void blankCells();
    // `fill` appends `count` rows at the end; the view follows.
    void appendRows(int count, const std::function<void(GridRows &)> &fill);

    void setDefaultColumnWidth(int width);
    // What each column holds, as assistive technology reads its header.
    void setColumnNames(const QStringList &names);
    void setDefaultRowHeight(int height);

    // Invalidates and paints before it returns.
    void repaintNow();

signals:
    // A cell about to be selected, and a click on the grid (or Delete on
    // its current cell).
    void cellSelected(int column, int row);
    void clicked();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Delete on the current cell is a click on it.
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Entering the grid says where its cursor stands.
    void focusInEvent(QFocusEvent *event) override;

private:
    StringGridModel *m_model;
    bool m_rowHeightSet = false;
};

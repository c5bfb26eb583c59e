/*
 * Shows a grid of texts whose content lives in the GridRows held by a StringGridModel. Reads go
 * straight to those rows. A write made there is followed by a change signal from the model, while
 * a change in the number of rows goes through the model itself. Moves of the current cell and the
 * focus are told to ItemViewAccessible, and cell moves, clicks and Delete leave as the signals
 * cellSelected and clicked.
 */
#include "TStringGrid.h"

#include "ui/FocusFrameDelegate.h"
#include "ui/ItemViewAccessible.h"
#include "ui/StringGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

TStringGrid::TStringGrid(int columns, QWidget *parent)
    : QTableView(parent)
    , m_model(new StringGridModel(columns, this))
{
    ItemViewAccessible::install();
    setModel(m_model);
    // A view does not own its delegate, so the grid is made its parent and deletes it.
    setItemDelegate(new FocusFrameDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    // Tab leaves the grid; the arrows move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->setMinimumSectionSize(1);
    // Four pixels over the text height: a font 15 pixels high gives rows of 19. changeEvent uses
    // the same sum, so the two must stay in step.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

// Writing through this reference tells the view nothing. Let repaintNow follow, or use the setters
// below, which announce the change themselves.
GridRows &TStringGrid::rows()
{
    return m_model->rows();
}

const GridRows &TStringGrid::rows() const
{
    return m_model->rows();
}

int TStringGrid::RowCount() const
{
    return rows().rowCount();
}

void TStringGrid::setRowCount(int count)
{
    m_model->setRowCount(count);
}

QString TStringGrid::Cells(int column, int row) const
{
    return rows().cell(column, row);
}

void TStringGrid::setCells(int column, int row, const QString &text)
{
    rows().setCell(column, row, text);
    // The grid's methods take the column first, Qt's index the row first.
    const QModelIndex index = m_model->index(row, column);
    emit m_model->dataChanged(index, index);
}

void TStringGrid::setFileRow(int row, std::uint32_t folder, const QByteArray &name, std::int64_t size,
                             std::int64_t number)
{
    rows().setFileRow(row, folder, name, size, number);
    emit m_model->dataChanged(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
}

void TStringGrid::setRows(GridRows &&rows)
{
    // A model reset would put the columns back to the default width.
    QList<int> widths;
    for (int column = 0; column < m_model->columnCount(); ++column)
        widths << columnWidth(column);
    // The rows are moved out of the caller's object, which must not count on its content
    // afterwards.
    m_model->replaceRows(std::move(rows));
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths[column]);
}

void TStringGrid::appendRows(int count, const std::function<void(GridRows &)> &fill)
{
    m_model->appendRows(count, fill);
}

void TStringGrid::blankCells()
{
    rows().blankCells();
    m_model->allChanged();
}

void TStringGrid::setDefaultColumnWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    // Columns already there are set one by one, so a width the user dragged is replaced too.
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, width);
}

void TStringGrid::setColumnNames(const QStringList &names)
{
    m_model->setColumnNames(names);
}

void TStringGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Rows follow the font unless a height was set for them.
    if (event->type() == QEvent::FontChange && !m_rowHeightSet)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void TStringGrid::setDefaultRowHeight(int height)
{
    // Nothing in the class clears this again: from here on a font change leaves the row height
    // alone.
    m_rowHeightSet = true;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void TStringGrid::repaintNow()
{
    m_model->allChanged();
    // The change signal alone would only schedule painting; repaint() draws at once, even if the
    // caller does not return to the event loop for a while.
    viewport()->repaint();
}

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Past QTableView's own announcement, which numbers cells as its own
    // accessible interface does.
    QAbstractItemView::currentChanged(current, previous);
    ItemViewAccessible::currentChanged(this, current);
    // The current index is invalid when the grid loses its current cell, and then there is no
    // column or row to report.
    if (current.isValid())
        emit cellSelected(current.column(), current.row());
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // After Qt tells of the grid's own focus, which follows this event.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the timer fires; a cell of a grid already left must
        // not be announced.
        if (hasFocus())
            ItemViewAccessible::currentChanged(this, currentIndex());
    });
}

void TStringGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    ItemViewAccessible::selectionChanged(this, selected);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Delete counts: on the numeric keypad the key carries a modifier and goes to
    // QTableView, as it does when there is no current cell.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        emit clicked();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // A release on the empty area beyond the cells is no click. Where the button went down is not
    // asked, so a drag that ends on a cell counts.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit clicked();
}

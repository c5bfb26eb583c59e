#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>

class QAbstractItemView;
class QModelIndex;

// One cell of a grid or one item of a list, as assistive technology sees it.
// It stands for a place (row, column), not for what lies there: its text and
// state are read from the view whenever asked, so it never goes stale, and a
// place past the last row is simply no longer valid.
class ItemCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface
{
public:
    ItemCellAccessible(QAbstractItemView *view, int row, int column, QAccessible::Role role);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // The cell's place in its table.
    int rowIndex() const override { return m_row; }
    int columnIndex() const override { return m_column; }
    int rowExtent() const override { return 1; }
    int columnExtent() const override { return 1; }
    bool isSelected() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QAccessibleInterface *table() const override { return parent(); }

    // Focusing a cell makes it the current one, as the arrow keys do.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QModelIndex index() const;

    QPointer<QAbstractItemView> m_view;
    int m_row;
    int m_column;
    QAccessible::Role m_role;
};

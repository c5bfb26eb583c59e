#pragma once

#include <QAccessible>
#include <QPointer>

class QAbstractItemView;

// A grid's column header as assistive technology sees it: the column's name,
// which a screen reader says with a cell when the cursor moves to another
// column. The grid draws no header; this one is named, not shown.
class ItemHeaderAccessible : public QAccessibleInterface
{
public:
    ItemHeaderAccessible(QAbstractItemView *view, int column);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override;

private:
    QPointer<QAbstractItemView> m_view;
    int m_column;
};

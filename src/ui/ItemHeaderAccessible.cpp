#include "ItemHeaderAccessible.h"

#include <QAbstractItemView>

ItemHeaderAccessible::ItemHeaderAccessible(QAbstractItemView *view, int column)
    : m_view(view)
    , m_column(column)
{
}

bool ItemHeaderAccessible::isValid() const
{
    return m_view && m_view->model() && m_column < m_view->model()->columnCount(m_view->rootIndex());
}

QWindow *ItemHeaderAccessible::window() const
{
    QAccessibleInterface *view = parent();
    return view ? view->window() : nullptr;
}

QAccessibleInterface *ItemHeaderAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString ItemHeaderAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    return m_view->model()->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
}

QAccessible::State ItemHeaderAccessible::state() const
{
    QAccessible::State state;
    state.invisible = true; // named for the cells, never drawn
    return state;
}

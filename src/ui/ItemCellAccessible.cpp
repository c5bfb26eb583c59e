#include "ItemCellAccessible.h"

#include "ui/ItemViewAccessible.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

ItemCellAccessible::ItemCellAccessible(QAbstractItemView *view, int row, int column, QAccessible::Role role)
    : m_view(view)
    , m_row(row)
    , m_column(column)
    , m_role(role)
{
}

QModelIndex ItemCellAccessible::index() const
{
    if (!m_view || !m_view->model())
        return {};
    return m_view->model()->index(m_row, m_column, m_view->rootIndex());
}

bool ItemCellAccessible::isValid() const
{
    return index().isValid();
}

QObject *ItemCellAccessible::object() const
{
    return nullptr;
}

QWindow *ItemCellAccessible::window() const
{
    QAccessibleInterface *view = parent();
    return view ? view->window() : nullptr;
}

QAccessibleInterface *ItemCellAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface *ItemCellAccessible::child(int) const
{
    return nullptr;
}

int ItemCellAccessible::childCount() const
{
    return 0;
}

int ItemCellAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *ItemCellAccessible::childAt(int, int) const
{
    return nullptr;
}

QString ItemCellAccessible::text(QAccessible::Text t) const
{
    const QModelIndex at = index();
    if (!at.isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        const QVariant spoken = at.data(Qt::AccessibleTextRole);
        // An empty string from the accessible text role still counts as an answer; the display
        // text is used only when that role gives nothing at all.
        return spoken.isValid() ? spoken.toString() : at.data(Qt::DisplayRole).toString();
    }
    case QAccessible::Description:
        return at.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

void ItemCellAccessible::setText(QAccessible::Text, const QString &)
{
    // The cells are read-only.
}

QRect ItemCellAccessible::rect() const
{
    const QModelIndex at = index();
    if (!at.isValid())
        return {};
    const QRect onViewport = m_view->visualRect(at);
    // visualRect speaks in viewport coordinates, so the viewport and not the view does the
    // mapping; headers and frame would otherwise shift the result.
    return QRect(m_view->viewport()->mapToGlobal(onViewport.topLeft()), onViewport.size());
}

QAccessible::Role ItemCellAccessible::role() const
{
    return m_role;
}

QAccessible::State ItemCellAccessible::state() const
{
    QAccessible::State state;
    const QModelIndex at = index();
    if (!at.isValid()) {
        state.invalid = true;
        return state;
    }
    // The selection is the cursor: one cell. Other cells of its row say
    // nothing of it, else a reading of the row says "not selected" for each.
    state.selected = isSelected();
    state.selectable = state.selected;
    state.focusable = true;
    state.focused = m_view->hasFocus() && m_view->currentIndex() == at;
    const QRect place = m_view->visualRect(at);
    if (!place.intersects(m_view->viewport()->rect())) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

bool ItemCellAccessible::isSelected() const
{
    const QModelIndex at = index();
    return at.isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(at);
}

void *ItemCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // With several bases, each interface sits at its own place inside the object, so the cast must
    // come before the pointer turns into void *.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList ItemCellAccessible::actionNames() const
{
    return {setFocusAction()};
}

void ItemCellAccessible::doAction(const QString &actionName)
{
    const QModelIndex at = index();
    if (actionName != setFocusAction() || !at.isValid())
        return;
    // Focus comes first: ItemViewAccessible::currentChanged stays silent while the view does not
    // have it.
    m_view->setFocus(Qt::OtherFocusReason);
    m_view->setCurrentIndex(at);
    m_view->scrollTo(at);
}

QStringList ItemCellAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

QList<QAccessibleInterface *> ItemCellAccessible::columnHeaderCells() const
{
    const auto *table = dynamic_cast<const ItemViewAccessible *>(parent());
    QAccessibleInterface *header = table ? table->headerAt(m_column) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

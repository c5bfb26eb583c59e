/*
 * Presents a TPieGraf to assistive technology as a progress bar. Caption, percent and tool tip are
 * read from the gauge at each query, so no copy here can go stale. Changes travel the other way:
 * the gauge calls nameChanged after storing a new caption, and a listener then asks text() for it.
 */
#include "PieGrafAccessible.h"

#include "controls/TPieGraf.h"
#include "ui/AccessibleFactory.h"

PieGrafAccessible::PieGrafAccessible(TPieGraf *gauge)
    : QAccessibleWidget(gauge, QAccessible::ProgressBar)
{
}

void PieGrafAccessible::install()
{
    installAccessible<PieGrafAccessible, TPieGraf>();
}

void PieGrafAccessible::nameChanged(TPieGraf *gauge)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(gauge, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

TPieGraf *PieGrafAccessible::gauge() const
{
    return static_cast<TPieGraf *>(widget());
}

QString PieGrafAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return gauge()->caption();
    case QAccessible::Description:
        return gauge()->toolTip();
    case QAccessible::Value:
        return QString::number(gauge()->percent()) + u'%';
    default:
        return QAccessibleWidget::text(t);
    }
}

QString PieGrafAccessible::shownText() const
{
    return gauge()->caption() + u' ' + text(QAccessible::Value);
}

void *PieGrafAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each cast names its base before the pointer becomes void*: with several bases their
    // addresses differ, and a bare `this` would be misread by the caller.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant PieGrafAccessible::currentValue() const
{
    return gauge()->percent();
}

#include "PieGrafAccessible.h"

#include "controls/TPieGraf.h"

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPieGraf") && object && object->isWidgetType())
        return new PieGrafAccessible(static_cast<TPieGraf *>(object));
    return nullptr;
}

} // namespace

PieGrafAccessible::PieGrafAccessible(TPieGraf *gauge)
    : QAccessibleWidget(gauge, QAccessible::ProgressBar)
{
}

void PieGrafAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void PieGrafAccessible::valueChanged(TPieGraf *gauge)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(gauge, gauge->percent());
    QAccessible::updateAccessibility(&event);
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

void *PieGrafAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant PieGrafAccessible::currentValue() const
{
    return gauge()->percent();
}

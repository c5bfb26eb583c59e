/*
 * Presents a die to assistive technology by reading its value afresh on every query, so no copy of
 * the face is held here; valueChanged() is the one push, announcing a new value.
 */
#include "DiceAccessible.h"

#include "controls/TDice.h"
#include "ui/AccessibleFactory.h"

DiceAccessible::DiceAccessible(TDice *die)
    : QAccessibleWidget(die, QAccessible::Button)
{
}

void DiceAccessible::install()
{
    installAccessible<DiceAccessible, TDice>();
}

void DiceAccessible::valueChanged(TDice *die)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(die, die->Value());
    QAccessible::updateAccessibility(&event);
}

TDice *DiceAccessible::die() const
{
    // The cast holds because the constructor accepts only a TDice.
    return static_cast<TDice *>(widget());
}

QString DiceAccessible::text(QAccessible::Text t) const
{
    // A die named "Left" showing 4 gives the value "4" and the name "Left 4"; at 0 the name stays
    // bare.
    if (t == QAccessible::Value)
        return QString::number(die()->Value());
    // The face goes with the name: a button's name is what a screen reader
    // says of it on focus.
    if (t == QAccessible::Name && die()->Value() > 0)
        return QAccessibleWidget::text(t) + u' ' + QString::number(die()->Value());
    return QAccessibleWidget::text(t);
}

void *DiceAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void *, since the second base lies at a
    // different address from this.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList DiceAccessible::actionNames() const
{
    return {pressAction()};
}

void DiceAccessible::doAction(const QString &actionName)
{
    // Other action names are ignored.
    if (actionName == pressAction())
        die()->click();
}

QVariant DiceAccessible::currentValue() const
{
    return die()->Value();
}

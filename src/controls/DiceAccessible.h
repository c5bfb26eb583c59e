#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class TDice;

// Assistive technology sees a die as a push button: named by its accessible
// name (which die it is), its value the face shown, and pressing it rolls.
class DiceAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit DiceAccessible(TDice *die);

    static void install();
    static void valueChanged(TDice *die);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 6; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TDice *die() const;
};

#pragma once

#include "ui/ShownText.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class TPieGraf;

// Assistive technology reads a gauge's caption as its name, its percent as
// its value and its hint as its description; its text is both as shown
// ("Memory 90%"), so that a review of the screen tells gauges apart.
class PieGrafAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public ShownText
{
public:
    explicit PieGrafAccessible(TPieGraf *gauge);

    static void install();
    static void nameChanged(TPieGraf *gauge);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
    QString shownText() const override;
    QRect shownRect() const override { return rect(); }

private:
    TPieGraf *gauge() const;
};

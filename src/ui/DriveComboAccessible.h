#pragma once

#include "ui/ShownText.h"

#include <QAccessibleWidget>

class TDriveComboBox;

// The drive selector as assistive technology sees it: a combo box named
// "Drive" whose value is the drive shown, with its drop-down list as its one
// child (before Qt 6.5 while it is open only). Qt's own combo box takes the shown text as the name on Linux, so a
// screen reader would hear "c: /" twice and never what the box is for. Its
// text is the drive shown too: where a list offers no selection (Qt 6.4),
// Orca reads a combo box's value there.
class DriveComboAccessible : public QAccessibleWidget, public ShownText
{
public:
    explicit DriveComboAccessible(TDriveComboBox *box);

    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QString shownText() const override;
    QRect shownRect() const override { return rect(); }

private:
    TDriveComboBox *box() const;
};

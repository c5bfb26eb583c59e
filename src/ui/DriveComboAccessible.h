#pragma once

#include <QAccessibleWidget>

class TDriveComboBox;

// The drive selector as assistive technology sees it: a combo box named
// "Drive" whose value is the drive shown, with its drop-down list as its one
// child. Qt's own combo box takes the shown text as the name on Linux, so a
// screen reader would hear "c: /" twice and never what the box is for.
class DriveComboAccessible : public QAccessibleWidget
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

private:
    TDriveComboBox *box() const;
};

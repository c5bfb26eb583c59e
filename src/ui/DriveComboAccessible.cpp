#include "DriveComboAccessible.h"

#include "ui/AccessibleFactory.h"
#include "ui/TDriveComboBox.h"

#include <QAbstractItemView>

DriveComboAccessible::DriveComboAccessible(TDriveComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

void DriveComboAccessible::install()
{
    installAccessible<DriveComboAccessible, TDriveComboBox>();
}

TDriveComboBox *DriveComboAccessible::box() const
{
    return static_cast<TDriveComboBox *>(widget());
}

QString DriveComboAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->currentText();
    return QAccessibleWidget::text(t);
}

int DriveComboAccessible::childCount() const
{
    return 1;
}

QAccessibleInterface *DriveComboAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int DriveComboAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child && child->object() == box()->view() ? 0 : -1;
}

QStringList DriveComboAccessible::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void DriveComboAccessible::doAction(const QString &actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction())
        box()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}

void *DriveComboAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DriveComboAccessible::shownText() const
{
    return box()->currentText();
}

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
    // Only the value is the shown text; the name is left to the base class.
    if (t == QAccessible::Value)
        return box()->currentText();
    return QAccessibleWidget::text(t);
}

// Before Qt 6.5 the list is a child while it is open only: closed, a screen
// reader that looked into it (Orca 43 on Qt 6.4, at a key) made it tell that
// it had the focus. From 6.5 on Orca reads the drive from its selection.
int DriveComboAccessible::childCount() const
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    return box()->view()->isVisible() ? 1 : 0;
#else
    return 1;
#endif
}

QAccessibleInterface *DriveComboAccessible::child(int index) const
{
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int DriveComboAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child && childCount() == 1 && child->object() == box()->view() ? 0 : -1;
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

/*
 * Matches a widget class to its interface class through a Qt accessibility factory, registered at
 * most once per pair of types however often installation is requested.
 */
#pragma once

#include <QAccessible>

// Makes `Interface` the accessible interface of every `Widget`, once.
template <typename Interface, typename Widget>
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // The class name test must pass before the static_cast below, which checks nothing itself.
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new Interface(static_cast<Widget *>(object));
    return nullptr;
}

template <typename Interface, typename Widget>
void installAccessible()
{
    static const bool installed = (QAccessible::installFactory(&accessibleFactory<Interface, Widget>), true);
    Q_UNUSED(installed);
}

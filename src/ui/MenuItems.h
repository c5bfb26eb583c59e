#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

// Menus and items named as the program names them.
namespace MenuItems {

inline QMenu *menu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// An item; with a group, one of several of which exactly one carries the mark.
inline QAction *item(QMenu *menu, const char *name, const QString &caption, bool checkable = false,
                     bool checked = false, QActionGroup *group = nullptr)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable || group);
    action->setChecked(checked);
    if (group)
        action->setActionGroup(group);
    return action;
}

// F10 opens the window's first menu, as on the major Linux desktops.
inline void openFirstOnF10(QMainWindow *window)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, window, [window] {
        const QList<QAction *> menus = window->menuBar()->actions();
        if (!menus.isEmpty())
            window->menuBar()->setActiveAction(menus.first());
    });
}

// Return, Enter or Space on a command that stands on the menu bar itself
// (no menu below it) runs it, as a click does; the style leaves it unrun.
void runBarCommandsByKey(QMenuBar *bar);

} // namespace MenuItems

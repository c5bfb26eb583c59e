#include "MenuItems.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

class BarCommandKeys : public QObject
{
public:
    explicit BarCommandKeys(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        // The key goes to the window's focus, not to the bar, once the
        // arrows have left a menu for a command.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The pointer resting on a command marks it too, but the keyboard
        // stays where it was: a key there is not the bar's.
        if (event->type() == QEvent::MouseMove && watched == m_bar)
            m_keyboard = false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F10 || key == Qt::Key_Alt || qobject_cast<QMenu *>(QApplication::activePopupWidget())
            || watched == m_bar)
            m_keyboard = true; // in the menus, or on the way to them
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        QAction *command = m_bar->activeAction();
        auto *target = qobject_cast<QWidget *>(watched);
        if (!m_keyboard || !target || target->window() != m_bar->window() || QApplication::activePopupWidget())
            return QObject::eventFilter(watched, event);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && command && !command->menu()
            && command->isEnabled()) {
            m_bar->setActiveAction(nullptr);
            m_bar->clearFocus();
            m_keyboard = false;
            command->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenuBar *m_bar;
    bool m_keyboard = false; // whether the keyboard is in the menu bar
};

} // namespace

namespace MenuItems {

void runBarCommandsByKey(QMenuBar *bar)
{
    new BarCommandKeys(bar);
}

} // namespace MenuItems

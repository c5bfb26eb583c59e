#include "MenuItems.h"

#include <QApplication>
#include <QKeyEvent>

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
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAction *command = m_bar->activeAction();
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || target->window() != m_bar->window() || QApplication::activePopupWidget())
            return QObject::eventFilter(watched, event);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && command && !command->menu()
            && command->isEnabled()) {
            m_bar->setActiveAction(nullptr);
            m_bar->clearFocus();
            command->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenuBar *m_bar;
};

} // namespace

namespace MenuItems {

void runBarCommandsByKey(QMenuBar *bar)
{
    new BarCommandKeys(bar);
}

} // namespace MenuItems

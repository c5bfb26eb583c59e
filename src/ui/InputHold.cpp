/*
 * Swallows the user's input for the whole application while an object of this class exists,
 * reporting only Escape through a callback. The constructor needs a running application object.
 */
#include "InputHold.h"

#include <QCoreApplication>
#include <QKeyEvent>

InputHold::InputHold(std::function<void()> onEscape)
    : m_onEscape(std::move(onEscape))
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: // comes first, when a shortcut could take the key
    case QEvent::KeyPress:
        // Held keys repeat, so the callback must bear being called several times.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_onEscape)
            m_onEscape();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // Spontaneous events come from the window system; a close() by the program itself passes.
        return event->spontaneous(); // the window's close button waits too
    default:
        return QObject::eventFilter(watched, event);
    }
}

/*
 * Pulls windows back onto their screen through an event filter on the application. Each show or
 * resize of a top-level window other than a popup or tooltip queues a call to fit(), which
 * compares the frame with the screen's free area, lets fitted() work out the place, and resizes
 * and moves the window if they differ.
 */
#include "ScreenFit.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

ScreenFit::ScreenFit(QObject *parent)
    : QObject(parent)
{
}

void ScreenFit::install()
{
    qApp->installEventFilter(new ScreenFit(qApp));
}

QRect ScreenFit::fitted(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(available.size());
    const bool tooLarge = size != frame.size();
    if (!tooLarge && frame.intersects(available))
        return frame;
    QRect inside(frame.topLeft(), size);
    // QRect's right edge is left + width - 1, hence the + 1. On a free area of 1920x1040 at (0,
    // 0), a 2000x600 frame at (100, 50) becomes 1920x600 at (0, 50).
    inside.moveLeft(qBound(available.left(), inside.left(), available.right() - size.width() + 1));
    inside.moveTop(qBound(available.top(), inside.top(), available.bottom() - size.height() + 1));
    return inside;
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window->isWindow() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)) {
            // After the event: a resize in the middle of one is undone by it.
            QMetaObject::invokeMethod(
                this, [guard = QPointer<QWidget>(window)] { if (guard) fit(guard); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFit::fit(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen || !window->isVisible())
        return;
    const QRect frame = window->frameGeometry();
    const QRect wanted = fitted(frame, screen->availableGeometry());
    // The resize below brings another Resize event and so another call; a frame that fits ends the
    // round here.
    if (wanted == frame)
        return;
    // resize() takes the size without the window's borders, so their share is subtracted first.
    const QSize margins = frame.size() - window->size();
    const QSize client = (wanted.size() - margins).expandedTo(QSize(1, 1));
    // A style sheet's minimum would hold the window at its size.
    window->setMinimumSize(window->minimumSize().boundedTo(client));
    window->resize(client);
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        window->move(wanted.topLeft());
}

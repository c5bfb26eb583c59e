#include "PaintAhead.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace PaintAhead {

void whileMapping(QWidget *window)
{
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
        if (window && due(window))
            frame(window);
    });
}

bool due(const QWidget *window)
{
    if (!window->isVisible())
        return false;
    const QWindow *handle = window->windowHandle();
    return !handle || !handle->isExposed();
}

QImage frame(QWidget *window)
{
    const qreal ratio = window->devicePixelRatioF();
    QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return image; // the paint does the work when it comes
    image.setDevicePixelRatio(ratio);
    window->render(&image);
    return image;
}

} // namespace PaintAhead

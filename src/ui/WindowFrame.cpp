#include "WindowFrame.h"

#include <QWidget>

namespace WindowFrame {

void centre(QWidget *window, QSize screen, QSize outer)
{
    const QSize frame = window->frameGeometry().size() != window->size() ? window->frameGeometry().size() : outer;
    window->move(qMax(0, (screen.width() - frame.width()) / 2), qMax(0, (screen.height() - frame.height()) / 2));
}

void keepOnScreen(QWidget *window, QSize screen)
{
    const QRect frame = window->frameGeometry();
    const QPoint inside(qMax(0, qMin(frame.x(), screen.width() - frame.width())),
                        qMax(0, qMin(frame.y(), screen.height() - frame.height())));
    if (inside != frame.topLeft())
        window->move(inside);
}

} // namespace WindowFrame

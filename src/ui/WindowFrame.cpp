#include "WindowFrame.h"

#include <QWidget>

namespace WindowFrame {

void centre(QWidget *window, QSize screen, QSize outer)
{
    const QSize frame = window->frameGeometry().size() != window->size() ? window->frameGeometry().size() : outer;
    window->move(qMax(0, (screen.width() - frame.width()) / 2), qMax(0, (screen.height() - frame.height()) / 2));
}

} // namespace WindowFrame

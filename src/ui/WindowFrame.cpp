#include "WindowFrame.h"

#include <QApplication>
#include <QWidget>

namespace WindowFrame {

namespace {

// The frame the desktop draws around the program's windows, as it drew it
// around one of them; none where no window has been framed yet.
QMargins knownFrame()
{
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const QRect frame = other->frameGeometry(), client = other->geometry();
        if (frame.size() != client.size())
            return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom()};
    }
    return {};
}

} // namespace

void centre(QWidget *window, QSize screen, QSize outer)
{
    // The frame where the desktop drew one, else as it drew it around another
    // of the program's windows, else as the layouts count it.
    const bool framed = window->frameGeometry().size() != window->size();
    const QMargins margins = framed ? QMargins() : knownFrame();
    const QSize frame = framed ? window->frameGeometry().size()
        : margins.isNull()     ? outer
                               : window->size().grownBy(margins);
    QPoint at(qMax(0, (screen.width() - frame.width()) / 2), qMax(0, (screen.height() - frame.height()) / 2));
    // A window shown but not framed yet stands where its client area is put;
    // one not shown yet is placed by its frame.
    if (window->isVisible() && !framed)
        at += QPoint(margins.left(), margins.top());
    window->move(at);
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

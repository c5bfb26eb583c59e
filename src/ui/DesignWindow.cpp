/*
 * Converts between a window's designed outer size and the client area Qt lays out. setOuterSize()
 * should come before placeInside(), which cuts controls to the current client area, and before the
 * first show, which centres the window by its outer size once.
 */
#include "DesignWindow.h"

#include "ui/Desktop.h"
#include "ui/MenuItems.h"
#include "ui/WindowFrame.h"

#include <QMenuBar>
#include <QShortcut>

DesignWindow::DesignWindow(Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
{
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("client"));
    MenuItems::openFirstOnF10(this);
}

// Counts the menu at the fixed MenuHeight, whereas setOuterSize() adds the menu bar's own height
// to the window, so the result does not depend on the style's menu bar.
QSize DesignWindow::outerSize() const
{
    const QSize client = centralWidget()->size();
    return {client.width() + 2 * WindowFrame::FrameWidth,
            client.height() + 2 * WindowFrame::FrameWidth + WindowFrame::CaptionHeight + WindowFrame::MenuHeight};
}

void DesignWindow::setOuterSize(QSize outer)
{
    const QSize client = WindowFrame::clientSize(outer);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    // The central widget takes its size when the layout next runs; make it now.
    centralWidget()->resize(client);
}

void DesignWindow::closeOnEscape()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void DesignWindow::placeInside(QWidget *control, QSize wanted)
{
    const QSize room = centralWidget()->size();
    // In a client area 200 wide, a control at x 60 that wants 150 gets 140; a negative wish
    // becomes 0.
    control->resize(qBound(0, wanted.width(), room.width() - control->x()),
                    qBound(0, wanted.height(), room.height() - control->y()));
}

void DesignWindow::setVisible(bool visible)
{
    // Placed before the base class shows it, so the window appears already centred; later shows
    // leave its position alone.
    if (visible && !m_shown) {
        m_shown = true;
        WindowFrame::centre(this, m_desktop.screenSize(), outerSize());
    }
    QMainWindow::setVisible(visible);
}

#include "DesignWindow.h"

#include "ui/Desktop.h"
#include "ui/WindowFrame.h"

#include <QMenuBar>

DesignWindow::DesignWindow(Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
{
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("client"));
}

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

void DesignWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const QSize room = m_desktop.screenSize();
    move(qMax(0, (room.width() - outerSize().width()) / 2), qMax(0, (room.height() - outerSize().height()) / 2));
}

#include "OrvoApp.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QDir>

namespace OrvoApp {

void setTitle(const QString &title)
{
    if (QGuiApplication::applicationDisplayName() == title)
        return;
    QGuiApplication::setApplicationDisplayName(title);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QWindow *window = widget->windowHandle();
        if (!window || !widget->isVisible())
            continue;
        const QString own = window->title();
        window->setTitle(own + u' ');
        window->setTitle(own);
    }
}

QString helpFile()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/orvo97/orvo97.html"));
}

} // namespace OrvoApp

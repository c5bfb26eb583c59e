#include "OrvoApp.h"

#include "ui/ClientLeader.h"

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
    ClientLeader::setTitle(title);
    // Setting a window's own title again hands it to the desktop once more,
    // which adds the new application title to it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QWindow *window = widget->windowHandle();
        if (window && widget->isVisible())
            window->setTitle(window->title());
    }
}

QIcon icon()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons"));
    for (const QString &name : pictures.entryList(QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}

QString helpFile()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/orvo97/orvo97.html"));
}

} // namespace OrvoApp

#include "OrvoApp.h"

#include <QCoreApplication>
#include <QDir>

namespace OrvoApp {

QString helpFile()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/orvo97/orvo97.html"));
}

} // namespace OrvoApp

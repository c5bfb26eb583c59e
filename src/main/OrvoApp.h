#pragma once

#include <QIcon>
#include <QString>

// Application-wide facts set by the program entry.
namespace OrvoApp {

// The application title until the first activation replaces it.
inline const QString Title = QStringLiteral("Orvo 97 for Windows 95");

// Sets the application title, which the desktop shows after each window's
// own title. Qt adds it only when a window's title is set, so the open
// windows are told again.
void setTitle(const QString &title);

// The desktop's id of the program: its desktop entry and icon are named so.
inline const QString AppId = QStringLiteral(ORVO_APP_ID);

// The program's icon in every size it ships, for the windows.
QIcon icon();

// The help document: beside the executable's data folder, both when installed
// (bin/ and share/orvo97/) and in the build tree, which mirrors that layout.
QString helpFile();

} // namespace OrvoApp

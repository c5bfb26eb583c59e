#pragma once

#include <QString>

// Qt's hidden client-leader window on X11, which window lists show among the
// program's windows: it stands for the program itself, as the application's
// own window did on the desktop the program was first made for, and carries
// the application title. Nothing is done elsewhere than on X11.
namespace ClientLeader {

void setTitle(const QString &title);

} // namespace ClientLeader

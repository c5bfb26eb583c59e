#pragma once

#include "system/WindowSource.h"

#include <QByteArray>

// The X server's top-level windows through libxcb, every reply checked since
// a window can vanish while it is walked. A window manager's frame stands for
// the window it frames (the one carrying WM_STATE), and takes its title.
// Without an X server the list holds this program's own top-level windows.
class LinuxWindowSource : public WindowSource
{
public:
    // An empty display name means $DISPLAY.
    explicit LinuxWindowSource(QByteArray display = {});

    QList<TopLevelWindow> windows() override;

    // Just the X server's list; false when no X server answers.
    bool x11Windows(QList<TopLevelWindow> *windows) const;

private:
    QList<TopLevelWindow> ownWindows() const;

    QByteArray m_display;
};

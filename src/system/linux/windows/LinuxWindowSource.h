#pragma once

#include "system/WindowSource.h"

#include <QByteArray>

#include <chrono>

// The desktop's top-level windows. In a Wayland session, the compositor's
// list where it offers one to other programs; else the X server's, through
// libxcb, every reply checked since a window can vanish while it is walked.
// A window manager's frame stands for the window it frames (the one carrying
// WM_STATE), and takes its title. Where neither tells, the list holds this
// program's own top-level windows and says that it is partial. GNOME's
// windows come from our helper inside GNOME Shell, where it is switched on.
class LinuxWindowSource : public WindowSource
{
public:
    // The session's: $DISPLAY, and $WAYLAND_DISPLAY where it is set.
    LinuxWindowSource();
    // An empty X display name means $DISPLAY; an empty Wayland socket, none.
    // A compositor that has not answered within the budget is given up for
    // that listing.
    explicit LinuxWindowSource(QByteArray display, QByteArray waylandSocket = {},
                               std::chrono::milliseconds budget = DefaultBudget);

    static constexpr std::chrono::milliseconds DefaultBudget{200};

    Listing read() const override;
    void addOwn(Listing *listing) const override;
    bool switchHelperOn() const override;

    // Just the X server's list; false when no X server answers.
    bool x11Windows(QList<TopLevelWindow> *windows) const;

private:
    QByteArray m_display;
    QByteArray m_wayland;
    std::chrono::milliseconds m_budget = DefaultBudget;
};

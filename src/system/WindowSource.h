#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The desktop's top-level windows in stacking order, topmost first, with
// their titles as the desktop gives them (empty when a title cannot be read).
struct TopLevelWindow
{
    std::uint64_t handle = 0;
    QString title;
    bool minimized = false; // where the desktop tells it
};

class WindowSource
{
public:
    virtual ~WindowSource() = default;
    virtual QList<TopLevelWindow> windows() = 0;
    // Whether the last list holds only what could be learnt without the
    // desktop's help, because the desktop tells other programs nothing.
    virtual bool partial() const { return false; }
};

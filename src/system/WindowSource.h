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

    // Why the last list holds only what could be learnt without the
    // desktop's help, if it does.
    enum class Gap {
        None,
        Withheld, // the desktop tells other programs nothing
        NoAnswer, // it did not answer in time
        Broken,   // it broke the connection (or none was there to answer)
    };
    virtual Gap gap() const { return Gap::None; }
    bool partial() const { return gap() != Gap::None; }
};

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

    // Why a list holds only what could be learnt without the desktop's
    // help, if it does.
    enum class Gap {
        None,
        Withheld,     // the desktop tells other programs nothing
        NoAnswer,     // it did not answer in time
        Broken,       // it broke the connection
        NoConnection, // no connection to it could be made
        // GNOME tells its windows only through our helper, and
        HelperOff,        // it is switched off
        HelperAfterLogin, // it was installed after this login
        ExtensionsOff,    // the user switched all extensions off, it too
        HelperFailed,     // GNOME Shell could not start it
        HelperOutOfDate,  // it was made for another GNOME Shell, which will not start it
        HelperRefused,    // it answers the installed program only, not this copy
        HelperReplaced,   // it answers the program installed now, not this one replaced since it started
    };

    struct Listing
    {
        QList<TopLevelWindow> windows;
        Gap gap = Gap::None;
        // The desktop's list leaves out this program's own windows.
        bool withoutOwn = false;
    };

    // What the desktop tells. It may wait for the desktop, within a budget,
    // so it runs on a worker: it touches nothing of the user interface, and
    // calls may overlap (one given up on may still be running).
    virtual Listing read() const = 0;
    // Puts this program's own windows that the listing lacks before the
    // desktop's; on the user-interface thread, which alone knows them.
    virtual void addOwn(Listing *listing) const { listing->withoutOwn = false; }

    // Switches on the desktop's helper that lists the windows (HelperOff),
    // the user having agreed; false when the desktop would not. It waits
    // for the desktop, within a budget, and runs on a worker.
    virtual bool switchHelperOn() const { return false; }

    // Both in one call on the user-interface thread; gap() then tells the
    // gap of this list.
    QList<TopLevelWindow> windows()
    {
        Listing listing = read();
        addOwn(&listing);
        m_gap = listing.gap;
        return listing.windows;
    }
    Gap gap() const { return m_gap; }
    bool partial() const { return m_gap != Gap::None; }

private:
    Gap m_gap = Gap::None;
};

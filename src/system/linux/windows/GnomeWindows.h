#pragma once

#include "system/WindowSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// GNOME tells other programs nothing of its windows; our own GNOME Shell
// extension (the helper, installed with the program and switched off until
// the user says so) tells them to the installed program alone, over the
// session bus. These ask it, and GNOME Shell about it, with a deadline on
// every wait: they run on a worker.
namespace GnomeWindows {

inline constexpr char HelperUuid[] = ORVO_HELPER_UUID;

enum class Outcome {
    Listed,        // the helper answered: the list is the desktop's whole list
    NotGnome,      // no GNOME Shell on the session bus
    NotInstalled,  // GNOME Shell, but no helper installed where it looks
    Off,           // installed and switched off
    AfterLogin,    // installed after this login: GNOME Shell finds it at the next
    ExtensionsOff, // the user switched all extensions off
    Failed,        // GNOME Shell could not start it
    OutOfDate,     // made for another GNOME Shell, which will not start it
    Refused,       // it answers the installed program only, and this is another copy
    Replaced,      // refused: this program's file was replaced (upgraded) since it started
    NoAnswer,      // not in time
    Broken,        // the bus or GNOME Shell failed otherwise
};

using Clock = std::chrono::steady_clock;

// The windows, topmost first, minimized ones included.
Outcome list(Clock::time_point deadline, QList<TopLevelWindow> *windows);

// Asks GNOME Shell to switch the helper on, and waits until it runs; false
// when it refused or the deadline came first.
bool switchOn(Clock::time_point deadline);

// Whether the helper is installed where GNOME Shell looks for extensions:
// the user's data folder, then each of the system's ($XDG_DATA_DIRS).
bool installed();

} // namespace GnomeWindows

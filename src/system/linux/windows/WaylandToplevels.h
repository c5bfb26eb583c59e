#pragma once

#include "system/WindowSource.h"

#include <QByteArray>
#include <QList>

#include <chrono>

class WaylandLink;

// The desktop's windows as a Wayland compositor tells them to other programs:
// sway and the other wlroots desktops through zwlr_foreign_toplevel_manager_v1,
// KDE Plasma through org_kde_plasma_window_management (offered only to
// programs whose desktop entry names it), labwc, COSMIC and others through
// ext_foreign_toplevel_list_v1 where the build knows it (ORVO_EXT_TOPLEVELS).
// GNOME and weston tell nothing.
namespace WaylandToplevels {

enum class Outcome {
    Listed,       // a protocol answered: the list is the desktop's whole list
    NoProtocol,   // the compositor offers none of them
    NoAnswer,     // not in time
    NoConnection, // nothing at the socket to connect to
    Broken,       // a lost connection or a protocol error
};

enum class Protocol { Any, Wlr, Plasma, Ext };

// The windows, the active one first, through the first protocol the
// compositor offers in the order above, or only through `only`. Every wait
// ends by the budget.
Outcome list(const QByteArray &socket, std::chrono::milliseconds budget, QList<TopLevelWindow> *windows,
             Protocol only = Protocol::Any);

// A title as a compositor sends it: UTF-8 that no one checked.
QString decodeTitle(const char *bytes);

// One protocol's listing on a link where its global is offered; false when
// the link failed meanwhile.
bool listWlr(WaylandLink &link, QList<TopLevelWindow> *windows);
bool listPlasma(WaylandLink &link, QList<TopLevelWindow> *windows);
bool listExt(WaylandLink &link, QList<TopLevelWindow> *windows);

} // namespace WaylandToplevels

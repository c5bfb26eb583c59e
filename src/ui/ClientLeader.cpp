/*
 * Writes the application title onto Qt's client-leader window, using Qt's own X11 connection. It
 * asks the program's top-level windows in turn until one names its leader, then sets both title
 * properties there. Without an X11 connection or a window naming a leader it returns and keeps
 * nothing, so the title would have to be set again later.
 */
#include "ClientLeader.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ClientLeader {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Waits for the server's reply on each call; the 0 has the atom created if it does not exist
    // yet.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(qstrlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The leader Qt names on each of its windows.
xcb_window_t leaderOf(xcb_connection_t *c, xcb_window_t window, xcb_atom_t leader)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, leader, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // One 32-bit unit was requested, so a valid answer is exactly 4 bytes; a missing property has
    // another type and fails here.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) != 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

} // namespace

void setTitle(const QString &title)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_atom_t leaderAtom = atom(c, "WM_CLIENT_LEADER");
    xcb_window_t leader = XCB_WINDOW_NONE;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        // The handle is tested first because winId() would create a native window for one that has
        // none.
        if (window->handle() && (leader = leaderOf(c, xcb_window_t(window->winId()), leaderAtom)) != XCB_WINDOW_NONE)
            break;
    }
    if (leader == XCB_WINDOW_NONE)
        return;
    const QByteArray utf8 = title.toUtf8();
    const QByteArray latin1 = title.toLatin1(); // WM_NAME's STRING; the title is plain text
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        std::uint32_t(utf8.size()), utf8.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(latin1.size()), latin1.constData());
    // xcb buffers requests, so without this the new title could sit unsent.
    xcb_flush(c);
}

} // namespace ClientLeader

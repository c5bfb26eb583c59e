#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Which client window each top-level window of an X screen stands for: a
// window manager's frame stands for the window it frames, any other window
// for itself. Every step sends its requests together and collects the replies
// after, and every reply is checked, since a window can vanish meanwhile.
namespace XClients {

// An xcb reply, freed when it goes; null when the request failed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T *raw)
{
    return Reply<T>(raw, &std::free);
}

struct Atoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t netClientList = XCB_ATOM_NONE;
    xcb_atom_t wmSelection = XCB_ATOM_NONE; // WM_S<screen>, owned by the running window manager
};

// The atoms of these names, asked together.
QList<xcb_atom_t> intern(xcb_connection_t *c, const QList<QByteArray> &names);

// The children of each window, bottom to top; an empty list for a window gone.
QList<QList<xcb_window_t>> childrenOf(xcb_connection_t *c, const QList<xcb_window_t> &windows);

// The client of each of `tops` (children of `root`), in the same order.
// A top carrying WM_STATE is a client itself. Without a window manager there
// are no frames. Under one that lists its clients (_NET_CLIENT_LIST), each
// client's frame is found by walking up from the client; under any other,
// the first descendant carrying WM_STATE, searched level by level down to
// four levels.
QList<xcb_window_t> clients(xcb_connection_t *c, xcb_window_t root, const QList<xcb_window_t> &tops,
                            const Atoms &atoms);

} // namespace XClients

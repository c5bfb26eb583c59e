// The window list of desktops that offer the standard
// ext_foreign_toplevel_list_v1 (labwc, COSMIC): titles, but no state and no
// stacking order. Built where the system's wayland-protocols carries it
// (1.36 and later).

#include "system/linux/windows/WaylandLink.h"
#include "system/linux/windows/WaylandToplevels.h"

#include "ext-foreign-toplevel-list-v1-client-protocol.h"

#include <wayland-client.h>

#include <memory>
#include <vector>

namespace {

struct Toplevel
{
    ext_foreign_toplevel_handle_v1 *handle = nullptr;
    QString title;
    bool closed = false;
};

using Toplevels = std::vector<std::unique_ptr<Toplevel>>;

// Only a mark: the proxy stays alive until listExt() destroys it with the others, so nothing is
// destroyed twice.
void closed(void *data, ext_foreign_toplevel_handle_v1 *)
{
    static_cast<Toplevel *>(data)->closed = true;
}

void done(void *, ext_foreign_toplevel_handle_v1 *) {}

void title(void *data, ext_foreign_toplevel_handle_v1 *, const char *text)
{
    static_cast<Toplevel *>(data)->title = WaylandToplevels::decodeTitle(text);
}

void text(void *, ext_foreign_toplevel_handle_v1 *, const char *) {}

// The entries stand in the protocol's event order; text() fills both remaining string events,
// since libwayland needs a function for each event that arrives.
const ext_foreign_toplevel_handle_v1_listener handleListener = {closed, done, title, text, text};

void toplevel(void *data, ext_foreign_toplevel_list_v1 *, ext_foreign_toplevel_handle_v1 *handle)
{
    auto &toplevels = *static_cast<Toplevels *>(data);
    // Allocated one by one because the address goes to the listener as its data: the vector may
    // move its pointers as it grows, but the Toplevel stays put.
    toplevels.push_back(std::make_unique<Toplevel>());
    toplevels.back()->handle = handle;
    ext_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevels.back().get());
}

void finished(void *, ext_foreign_toplevel_list_v1 *) {}

const ext_foreign_toplevel_list_v1_listener listListener = {toplevel, finished};

} // namespace

bool WaylandToplevels::listExt(WaylandLink &link, QList<TopLevelWindow> *windows)
{
    Toplevels toplevels;
    auto *list = static_cast<ext_foreign_toplevel_list_v1 *>(
        link.bind(*link.global("ext_foreign_toplevel_list_v1"), &ext_foreign_toplevel_list_v1_interface, 1));
    ext_foreign_toplevel_list_v1_add_listener(list, &listListener, &toplevels);
    // The callbacks run in here. toplevel() attaches the handle's listener before the next event
    // is dispatched, so the title that follows is not missed.
    const bool ok = link.roundtrip();
    // No stacking order here either: the newest is taken as the higher.
    for (auto it = toplevels.rbegin(); ok && it != toplevels.rend(); ++it) {
        if (!(*it)->closed)
            windows->append(TopLevelWindow{wl_proxy_get_id(reinterpret_cast<wl_proxy *>((*it)->handle)), (*it)->title});
    }
    // Runs after a failed roundtrip and for closed windows too, as the client owns each handle it
    // was given.
    for (const auto &t : toplevels)
        ext_foreign_toplevel_handle_v1_destroy(t->handle);
    ext_foreign_toplevel_list_v1_destroy(list);
    return ok;
}

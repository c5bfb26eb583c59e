// The window list of sway and the other wlroots desktops.

#include "system/linux/windows/WaylandLink.h"
#include "system/linux/windows/WaylandToplevels.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <memory>
#include <vector>

namespace {

// Filled by the handlers below. Each one is allocated separately, since its address is the
// listener's data and must survive the vector's growth.
struct Toplevel
{
    zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
    QString title;
    bool activated = false;
    bool minimized = false;
    bool closed = false;
};

using Toplevels = std::vector<std::unique_ptr<Toplevel>>;

void title(void *data, zwlr_foreign_toplevel_handle_v1 *, const char *text)
{
    static_cast<Toplevel *>(data)->title = WaylandToplevels::decodeTitle(text);
}

void state(void *data, zwlr_foreign_toplevel_handle_v1 *, wl_array *states)
{
    auto *toplevel = static_cast<Toplevel *>(data);
    // Each event carries the full set of states, so the old flags are cleared first: a window that
    // is no longer minimized is told by the absence of that value. The array's size is in bytes.
    toplevel->activated = toplevel->minimized = false;
    const auto *flags = static_cast<const uint32_t *>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        toplevel->activated |= flags[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        toplevel->minimized |= flags[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
    }
}

void closed(void *data, zwlr_foreign_toplevel_handle_v1 *)
{
    // Only marks the window. Its handle is destroyed with the others at the end of listWlr(), so
    // each is destroyed exactly once.
    static_cast<Toplevel *>(data)->closed = true;
}

// Unused events, but libwayland aborts on a null slot, so they need handlers.
void appId(void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {}
void output(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
void done(void *, zwlr_foreign_toplevel_handle_v1 *) {}
void parent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

// Filled by position, in the order of the protocol's events; output stands twice, for entering and
// leaving an output.
const zwlr_foreign_toplevel_handle_v1_listener handleListener = {
    title, appId, output, output, state, done, closed, parent,
};

// The listener must be attached inside this handler: the new window's title and state can follow
// in the same batch, and events for a proxy without a listener are dropped.
void toplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto &toplevels = *static_cast<Toplevels *>(data);
    toplevels.push_back(std::make_unique<Toplevel>());
    toplevels.back()->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevels.back().get());
}

void finished(void *, zwlr_foreign_toplevel_manager_v1 *) {}

const zwlr_foreign_toplevel_manager_v1_listener managerListener = {toplevel, finished};

} // namespace

// The global must be offered, as list() has checked, because the pointer is used unchecked. The
// handlers write into toplevels, so it must last as long as events are dispatched.
bool WaylandToplevels::listWlr(WaylandLink &link, QList<TopLevelWindow> *windows)
{
    Toplevels toplevels;
    auto *manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        link.bind(*link.global("zwlr_foreign_toplevel_manager_v1"), &zwlr_foreign_toplevel_manager_v1_interface, 3));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager, &managerListener, &toplevels);
    // The first answer announces the windows, each with its title and state.
    const bool ok = link.roundtrip();
    // The protocol gives no stacking order: the active window is on top, and
    // of the others the newest is taken as the higher.
    for (auto it = toplevels.rbegin(); ok && it != toplevels.rend(); ++it) {
        // Announced as A, B, C with B active, the walk runs backwards: C is appended, B goes in
        // front, A is appended, giving B, C, A.
        const Toplevel &t = **it;
        if (t.closed)
            continue;
        // The id is the handle's object number on this connection, so it names nothing once the
        // link is closed.
        const TopLevelWindow window{wl_proxy_get_id(reinterpret_cast<wl_proxy *>(t.handle)), t.title, t.minimized};
        if (t.activated)
            windows->prepend(window);
        else
            windows->append(window);
    }
    // Done after a failure as well, and before the caller's link closes the display that these
    // proxies belong to.
    for (const auto &t : toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    return ok;
}

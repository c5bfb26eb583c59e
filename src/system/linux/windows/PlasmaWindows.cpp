// The window list of KDE Plasma.

#include "system/linux/windows/WaylandLink.h"
#include "system/linux/windows/WaylandToplevels.h"

#include "plasma-window-management-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What the events tell of one window. Its address is handed to libwayland as listener data, so it
// must not move while the proxy lives.
struct Window
{
    uint32_t id = 0;
    QByteArray uuid;
    org_kde_plasma_window *proxy = nullptr;
    QString title;
    uint32_t state = 0;
    bool unmapped = false;
};

struct Desktop
{
    // Held by pointer because the vector can still grow while events are dispatched, and growing
    // must not move a Window that a listener points to.
    std::vector<std::unique_ptr<Window>> windows;
    QList<QByteArray> stackingUuids; // bottom first
    QList<uint32_t> stackingIds;

    // Finds the entry or makes it, so an id announced twice still gives one window.
    Window &window(uint32_t id)
    {
        for (const auto &w : windows) {
            if (w->id == id)
                return *w;
        }
        windows.push_back(std::make_unique<Window>());
        windows.back()->id = id;
        return *windows.back();
    }
};

void titleChanged(void *data, org_kde_plasma_window *, const char *title)
{
    static_cast<Window *>(data)->title = WaylandToplevels::decodeTitle(title);
}

void stateChanged(void *data, org_kde_plasma_window *, uint32_t flags)
{
    // The flags replace the former ones as a whole; they are not added to them.
    static_cast<Window *>(data)->state = flags;
}

void unmapped(void *data, org_kde_plasma_window *)
{
    static_cast<Window *>(data)->unmapped = true;
}

// Events that the listing has no use for still need a handler, since libwayland aborts the program
// when an event meets a null slot.
void text(void *, org_kde_plasma_window *, const char *) {}
void number(void *, org_kde_plasma_window *, int32_t) {}
void unsignedNumber(void *, org_kde_plasma_window *, uint32_t) {}
void nothing(void *, org_kde_plasma_window *) {}
void parent(void *, org_kde_plasma_window *, org_kde_plasma_window *) {}
void geometry(void *, org_kde_plasma_window *, int32_t, int32_t, uint32_t, uint32_t) {}
void menu(void *, org_kde_plasma_window *, const char *, const char *) {}

// By name: the structs grow with each version of the protocol, and events
// past the version bound below are never sent.
org_kde_plasma_window_listener windowListener()
{
    org_kde_plasma_window_listener l{};
    l.title_changed = titleChanged;
    l.app_id_changed = text;
    l.state_changed = stateChanged;
    l.virtual_desktop_changed = number;
    l.themed_icon_name_changed = text;
    l.unmapped = unmapped;
    l.initial_state = nothing;
    l.parent_window = parent;
    l.geometry = geometry;
    l.icon_changed = nothing;
    l.pid_changed = unsignedNumber;
    l.virtual_desktop_entered = text;
    l.virtual_desktop_left = text;
    l.application_menu = menu;
    l.activity_entered = text;
    l.activity_left = text;
    l.resource_name_changed = text;
    return l;
}
// libwayland keeps only the pointer to a listener, so it has to outlive the proxies, as a constant
// at namespace scope does.
const org_kde_plasma_window_listener windowEvents = windowListener();

void showDesktop(void *, org_kde_plasma_window_management *, uint32_t) {}

void window(void *data, org_kde_plasma_window_management *, uint32_t id)
{
    static_cast<Desktop *>(data)->window(id);
}

// Each event replaces the whole order. The array's size is in bytes: 12 bytes hold 3 ids.
void stackingIds(void *data, org_kde_plasma_window_management *, wl_array *ids)
{
    auto &stacking = static_cast<Desktop *>(data)->stackingIds;
    stacking.clear();
    const auto *id = static_cast<const uint32_t *>(ids->data);
    for (size_t i = 0; i < ids->size / sizeof(uint32_t); ++i)
        stacking << id[i];
}

void stackingUuids(void *data, org_kde_plasma_window_management *, const char *uuids)
{
    // A list that ends in a semicolon yields an empty last entry: "a;b;" gives "a", "b" and "".
    // depth() therefore must not look up an empty uuid.
    static_cast<Desktop *>(data)->stackingUuids = QByteArray(uuids).split(';');
}

void windowWithUuid(void *data, org_kde_plasma_window_management *, uint32_t id, const char *uuid)
{
    static_cast<Desktop *>(data)->window(id).uuid = uuid;
}

org_kde_plasma_window_management_listener managementListener()
{
    org_kde_plasma_window_management_listener l{};
    l.show_desktop_changed = showDesktop;
    l.window = window;
    l.stacking_order_changed = stackingIds;
    l.stacking_order_uuid_changed = stackingUuids;
    l.window_with_uuid = windowWithUuid;
    return l;
}
const org_kde_plasma_window_management_listener managementEvents = managementListener();

// Place in the stacking order from the top; windows it does not name last.
qsizetype depth(const Desktop &desktop, const Window &w)
{
    // The uuid is tried first. A window without one, or one the uuid order lacks, is looked up by
    // its id instead.
    qsizetype at = desktop.stackingUuids.lastIndexOf(w.uuid);
    if (w.uuid.isEmpty() || at < 0)
        at = desktop.stackingIds.lastIndexOf(w.id);
    // With the order a, b, c from the bottom, c is at 2 and gets 3 - 1 - 2 = 0, the top, and a
    // gets 2. A window in neither order gets 3, behind them all.
    const qsizetype size = std::max(desktop.stackingUuids.size(), desktop.stackingIds.size());
    return at < 0 ? size : size - 1 - at;
}

} // namespace

// The global must be offered, as its pointer is used unchecked; list() sees to that. Listeners
// write into desktop, so nothing may be dispatched once it is gone.
bool WaylandToplevels::listPlasma(WaylandLink &link, QList<TopLevelWindow> *windows)
{
    Desktop desktop;
    const WaylandLink::Global &global = *link.global("org_kde_plasma_window_management");
    auto *management = static_cast<org_kde_plasma_window_management *>(
        link.bind(global, &org_kde_plasma_window_management_interface, 16));
    org_kde_plasma_window_management_add_listener(management, &managementEvents, &desktop);
    // The first answer names the windows and their stacking order; the
    // second, each window's title and state.
    bool ok = link.roundtrip();
    // Asking by uuid depends on the version actually bound, which may be lower than the 16
    // requested. Below 12, or for a window without a uuid, the id is used.
    const bool byUuid = wl_proxy_get_version(reinterpret_cast<wl_proxy *>(management)) >= 12;
    for (const auto &w : desktop.windows) {
        if (!ok)
            break;
        w->proxy = byUuid && !w->uuid.isEmpty()
            ? org_kde_plasma_window_management_get_window_by_uuid(management, w->uuid.constData())
            : org_kde_plasma_window_management_get_window(management, w->id);
        org_kde_plasma_window_add_listener(w->proxy, &windowEvents, w.get());
    }
    ok = ok && link.roundtrip();
    std::vector<const Window *> shown;
    for (const auto &w : desktop.windows) {
        // A window announced only during the second round trip has no proxy, and so no title or
        // state, and is left out. So is one that was unmapped meanwhile.
        if (w->proxy && !w->unmapped)
            shown.push_back(w.get());
    }
    // Stable, so that windows of equal depth, such as those the stacking order does not name, keep
    // the order they were announced in.
    std::stable_sort(shown.begin(), shown.end(), [&desktop](const Window *a, const Window *b) {
        return depth(desktop, *a) < depth(desktop, *b);
    });
    for (const Window *w : shown) {
        if (ok)
            windows->append(TopLevelWindow{w->id, w->title,
                                           (w->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED) != 0});
    }
    // Runs after a failure too, which is why a failed link does not return early above. The
    // proxies must go before the caller's link closes the display.
    for (const auto &w : desktop.windows) {
        if (w->proxy)
            org_kde_plasma_window_destroy(w->proxy);
    }
    org_kde_plasma_window_management_destroy(management);
    return ok;
}

/*
 * Connects to a Wayland compositor, collects the globals it announces and binds them on request.
 * The constructor attaches the registry listener that fills m_globals and makes a first roundtrip,
 * after which global and bind have something to work on. All roundtrips share one deadline, a
 * point in time rather than an allowance for each. The first failure clears m_ok, and later
 * roundtrips then return false at once.
 */
#include "WaylandLink.h"

#include <wayland-client.h>

#include <poll.h>

#include <cerrno>

namespace {

void addGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
{
    static_cast<QList<WaylandLink::Global> *>(data)->append({name, QByteArray(interface), version});
}

void removeGlobal(void *data, wl_registry *, uint32_t name)
{
    static_cast<QList<WaylandLink::Global> *>(data)->removeIf(
        [name](const WaylandLink::Global &g) { return g.name == name; });
}

const wl_registry_listener registryListener = {addGlobal, removeGlobal};

void synced(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

const wl_callback_listener syncListener = {synced};

} // namespace

WaylandLink::WaylandLink(const QByteArray &socket, Clock::time_point deadline)
    : m_deadline(deadline)
{
    m_display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!m_display)
        return;
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, &m_globals);
    // Set before the call, since roundtrip gives up at once while it is false.
    m_ok = true;
    roundtrip();
}

WaylandLink::~WaylandLink()
{
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

// The pointer leads into m_globals, so a later roundtrip that adds or removes globals can
// invalidate it.
const WaylandLink::Global *WaylandLink::global(const char *interface) const
{
    for (const Global &g : m_globals) {
        if (g.interface == interface)
            return &g;
    }
    return nullptr;
}

void *WaylandLink::bind(const Global &global, const wl_interface *interface, std::uint32_t ours) const
{
    // Binds the lower of the two versions: with 5 announced and 3 known here, 3.
    return wl_registry_bind(m_registry, global.name, interface, std::min(global.version, ours));
}

bool WaylandLink::roundtrip()
{
    if (!m_ok)
        return false;
    bool done = false;
    // The compositor handles requests in order, so this callback fires after the events of all
    // earlier requests.
    wl_callback *callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &syncListener, &done);
    m_ok = dispatchUntil(done);
    // The callback is destroyed on failure too, because its listener data points at the local
    // done.
    wl_callback_destroy(callback);
    return m_ok;
}

// wl_display_roundtrip would wait for ever on a compositor that stopped
// answering: this is the same loop with poll's timeout.
bool WaylandLink::dispatchUntil(const bool &done)
{
    const int fd = wl_display_get_fd(m_display);
    while (!done) {
        // Fails while events are still queued; they are dispatched first, and done is tested
        // again. After success, each path must either read the events or cancel the read.
        if (wl_display_prepare_read(m_display) != 0) {
            if (wl_display_dispatch_pending(m_display) < 0)
                return false;
            continue;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        pollfd wait{fd, POLLIN, 0};
        // The cast drops fractions, so 1 is added to keep poll from waking early: 7.4 ms left
        // becomes 7, and poll waits up to 8.
        const int ready = left.count() > 0 ? ::poll(&wait, 1, int(left.count()) + 1) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(m_display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
            return false;
    }
    return wl_display_get_error(m_display) == 0;
}

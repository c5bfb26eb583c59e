/*
 * Connects to a Wayland compositor and collects the globals it announces, with a deadline on the
 * waits. The constructor opens the socket, listens to the registry and makes a first roundtrip,
 * which fills m_globals; global() then finds an interface there and bind() takes it up. Waiting
 * for events goes through dispatchUntil(). A failure there is recorded by fail(), which clears
 * m_ok, and later roundtrips then return at once.
 */
#include "WaylandLink.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Where the compositor listens, as libwayland finds it, but for
// $WAYLAND_SOCKET, which is never ours to take.
QByteArray socketPath(const QByteArray &name)
{
    // A name such as "wayland-1" is looked up below $XDG_RUNTIME_DIR, giving for example
    // /run/user/1000/wayland-1; an absolute path is taken as it is. Without a runtime folder the
    // result is empty, which connectBy() turns down.
    QByteArray display = name.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : name;
    if (display.isEmpty())
        display = "wayland-0";
    if (display.startsWith('/'))
        return display;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QByteArray() : runtime + '/' + display;
}

// connect() on a Unix socket whose listener's backlog is full waits for ever;
// without blocking it fails at once, and is tried again until the deadline.
int connectBy(const QByteArray &path, WaylandLink::Clock::time_point deadline, WaylandLink::Failure *why)
{
    *why = WaylandLink::Failure::NoConnection;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte free for the terminating zero, which the zeroed address already holds:
    // with Linux's 108 bytes, the longest path is 107.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return fd;
        if (errno == EINTR)
            continue;
        // EAGAIN, the full backlog, is the one error worth waiting out, and at the deadline it
        // becomes NoAnswer. Others, such as a missing socket, fail at once as NoConnection.
        if (errno != EAGAIN || WaylandLink::Clock::now() >= deadline) {
            if (errno == EAGAIN)
                *why = WaylandLink::Failure::NoAnswer;
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // no readiness to poll for here
    }
}

void addGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
{
    // The interface name belongs to the event and is gone after this callback, so it is copied
    // into a QByteArray.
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
    const int fd = connectBy(socketPath(socket), deadline, &m_failure);
    if (fd < 0)
        return;
    m_display = wl_display_connect_to_fd(fd); // closes it when it fails
    if (!m_display) {
        m_failure = Failure::Broken;
        return;
    }
    m_failure = Failure::None;
    m_registry = wl_display_get_registry(m_display);
    // libwayland keeps the address of m_globals and the callbacks write through it, so the list
    // must stay in place as long as the registry lives.
    wl_registry_add_listener(m_registry, &registryListener, &m_globals);
    // Set before the roundtrip, which does nothing while m_ok is false. The compositor answers
    // requests in order, so once the sync is answered the globals announced at the start are all
    // in the list.
    m_ok = true;
    roundtrip();
}

WaylandLink::~WaylandLink()
{
    // The registry is a proxy of the display, so it has to go before the connection does.
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

// The pointer leads into m_globals, which registry events change: use it before events are
// dispatched again.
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
    // Binding above the announced version is a protocol error, and one above ours could bring
    // events the caller has no handler for. Announced 4 and ours 3 gives 3; announced 1 gives 1.
    return wl_registry_bind(m_registry, global.name, interface, std::min(global.version, ours));
}

bool WaylandLink::roundtrip()
{
    if (!m_ok)
        return false;
    bool done = false;
    wl_callback *callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &syncListener, &done);
    dispatchUntil(done);
    // The listener writes to a local variable, so the callback must be destroyed before returning,
    // also after a timeout, or a late answer would write to a dead stack frame.
    wl_callback_destroy(callback);
    return m_ok;
}

bool WaylandLink::fail(Failure why)
{
    m_ok = false;
    m_failure = why;
    return false;
}

// wl_display_roundtrip would wait for ever on a compositor that stopped
// answering: this is the same loop with poll's timeout.
bool WaylandLink::dispatchUntil(const bool &done)
{
    const int fd = wl_display_get_fd(m_display);
    while (!done) {
        // This fails while events are still queued. They are dispatched first, and done is tested
        // again, since one of them may be the awaited answer. Once it succeeds, the read must be
        // either carried out or cancelled on every path.
        if (wl_display_prepare_read(m_display) != 0) {
            if (wl_display_dispatch_pending(m_display) < 0)
                return fail(Failure::Broken);
            continue;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return fail(Failure::Broken);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        pollfd wait{fd, POLLIN, 0};
        // The cast rounds down, so one is added to avoid waking early: 7.6 ms left becomes 7 and
        // polls for 8. With less than a whole millisecond left there is no poll, and 0 stands for
        // a timeout.
        const int ready = left.count() > 0 ? ::poll(&wait, 1, int(left.count()) + 1) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(m_display);
            // A signal is no failure: the loop starts over and works out the remaining time anew.
            if (ready < 0 && errno == EINTR)
                continue;
            return fail(ready == 0 ? Failure::NoAnswer : Failure::Broken);
        }
        if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
            return fail(Failure::Broken);
    }
    // The answer may have arrived together with a protocol error, so the display's error state has
    // the last word.
    return wl_display_get_error(m_display) == 0 || fail(Failure::Broken);
}

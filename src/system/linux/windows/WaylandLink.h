#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <cstdint>

struct wl_display;
struct wl_interface;
struct wl_registry;

// A connection of our own to the Wayland compositor, separate from Qt's, so
// that a protocol error on it or a compositor that stops answering costs one
// listing and nothing else. Every wait is bounded by the deadline given, the
// connect itself too. It never takes $WAYLAND_SOCKET: that descriptor was
// handed to someone else (Qt), and closing it would end their connection.
class WaylandLink
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Failure {
        None,
        NoAnswer,     // the deadline passed first
        NoConnection, // nothing to connect to: no socket where it names one, or none that listens
        Broken,       // a lost connection or a protocol error
    };

    struct Global
    {
        std::uint32_t name = 0;
        QByteArray interface;
        std::uint32_t version = 0;
    };

    // An empty socket name means $WAYLAND_DISPLAY; a relative one lies in
    // $XDG_RUNTIME_DIR. Connects and reads the compositor's globals; ok()
    // says whether that worked in time.
    WaylandLink(const QByteArray &socket, Clock::time_point deadline);
    ~WaylandLink();
    WaylandLink(const WaylandLink &) = delete;
    WaylandLink &operator=(const WaylandLink &) = delete;

    bool ok() const { return m_ok; }
    Failure failure() const { return m_failure; }
    wl_display *display() const { return m_display; }

    // The global of this interface, or null when the compositor offers none.
    const Global *global(const char *interface) const;
    // Binds a global at the lower of its version and ours.
    void *bind(const Global &global, const wl_interface *interface, std::uint32_t ours) const;

    // Waits until the compositor has handled everything sent so far and its
    // answers have been dispatched. False, and the link is no longer ok, on
    // a lost connection, a protocol error or the deadline.
    bool roundtrip();

private:
    bool dispatchUntil(const bool &done);
    bool fail(Failure why);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    Clock::time_point m_deadline;
    QList<Global> m_globals;
    bool m_ok = false;
    Failure m_failure = Failure::None;
};

#include "LinuxWindowSource.h"

#include "system/linux/windows/CompoundText.h"
#include "system/linux/windows/GnomeWindows.h"
#include "system/linux/windows/WaylandToplevels.h"
#include "system/linux/windows/XClients.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

// The requests of one step go out together and their replies are collected
// after, so the walk costs a few round trips, not a few per window. Every
// reply is checked: a window can vanish while it is walked.

using XClients::own;

// A title longer than this many bytes is cut to fewer characters anyway.
constexpr uint32_t TitleLongs = 512;

struct Atoms
{
    // XCB_ATOM_NONE stands for an atom that could not be interned. It matches no title, since
    // decodeTitle turns away a reply of that type before it compares.
    xcb_atom_t netWmName = XCB_ATOM_NONE, utf8String = XCB_ATOM_NONE, compoundText = XCB_ATOM_NONE;
};

// Tells a missing title from an empty one through found: an empty _NET_WM_NAME still counts as
// found, so WM_NAME is not used in its place. A null reply, from a window that vanished, is not
// found.
QString decodeTitle(const xcb_get_property_reply_t *r, const Atoms &atoms, bool *found)
{
    *found = r && r->type != XCB_ATOM_NONE && r->format == 8;
    if (!*found)
        return {};
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(r));
    // The value has no terminating zero, so its length must be passed along. It is at most 512 * 4
    // = 2048 bytes.
    const QByteArray value(bytes, xcb_get_property_value_length(r));
    if (r->type == atoms.utf8String)
        return QString::fromUtf8(value);
    if (r->type == atoms.compoundText)
        return CompoundText::decode(value);
    return QString::fromLatin1(value); // STRING
}

// _NET_WM_NAME where it is set, else WM_NAME by its type; both asked at once.
QList<QString> titles(xcb_connection_t *c, const QList<xcb_window_t> &windows, const Atoms &atoms)
{
    // Two cookies per window, so window i has its replies at 2 * i and 2 * i + 1: window 3 at 6
    // and 7.
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size() * 2);
    for (xcb_window_t w : windows) {
        cookies << xcb_get_property(c, 0, w, atoms.netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLongs);
        cookies << xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLongs);
    }
    QList<QString> result;
    result.reserve(windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // Both replies are collected even when the first is enough, since xcb would keep an
        // unclaimed one until the connection closes.
        const auto net = own(xcb_get_property_reply(c, cookies[2 * i], nullptr));
        const auto name = own(xcb_get_property_reply(c, cookies[2 * i + 1], nullptr));
        bool found = false;
        QString title = decodeTitle(net.get(), atoms, &found);
        if (!found)
            title = decodeTitle(name.get(), atoms, &found);
        result << title;
    }
    return result;
}

} // namespace

LinuxWindowSource::LinuxWindowSource()
    : m_wayland(qgetenv("WAYLAND_DISPLAY"))
{
}

LinuxWindowSource::LinuxWindowSource(QByteArray display, QByteArray waylandSocket, std::chrono::milliseconds budget)
    : m_display(std::move(display))
    , m_wayland(std::move(waylandSocket))
    , m_budget(budget)
{
}

bool LinuxWindowSource::x11Windows(QList<TopLevelWindow> *windows) const
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screenNumber);
    // xcb_connect gives back a connection object even when it fails, and that too has to be
    // released with xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from the display name: ":0.1" gives 1, so the iterator takes one
    // step. If it runs out of screens first, rem is 0 and there is no root to walk.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return false;
    }
    // The order of the names matters, as the atoms are picked by position below: 0 to 2 for
    // titles, 3 to 5 for finding clients. The last name depends on the screen, WM_S0 on screen 0.
    const QList<xcb_atom_t> interned = XClients::intern(
        c, {"_NET_WM_NAME", "UTF8_STRING", "COMPOUND_TEXT", "WM_STATE", "_NET_CLIENT_LIST",
            "WM_S" + QByteArray::number(screenNumber)});
    const Atoms atoms{interned[0], interned[1], interned[2]};
    const XClients::Atoms clientAtoms{interned[3], interned[4], interned[5]};
    const xcb_window_t root = screens.data->root;
    // The server lists children bottom first, hence the reversal. If the root's query fails the
    // list is empty, and the result is a successful listing of no windows.
    QList<xcb_window_t> tops = XClients::childrenOf(c, {root}).value(0);
    std::reverse(tops.begin(), tops.end()); // topmost first
    // clients() returns one window for each top in the same order, so names[i] belongs to tops[i].
    // The id listed stays the top's own, while the title is its client's.
    const QList<QString> names = titles(c, XClients::clients(c, root, tops, clientAtoms), atoms);
    windows->clear();
    windows->reserve(tops.size());
    for (qsizetype i = 0; i < tops.size(); ++i)
        windows->append(TopLevelWindow{tops[i], names[i]});
    xcb_disconnect(c);
    return true;
}

namespace {

// A window's title as Qt hands it to the desktop: its own, then the
// application title.
QString shownTitle(const QWindow *window)
{
    const QString own = window->title();
    const QString application = QGuiApplication::applicationDisplayName();
    if (own.isEmpty())
        return application;
    return application.isEmpty() || own == application ? own : own + QStringLiteral(" \u2014 ") + application;
}

} // namespace

void LinuxWindowSource::addOwn(Listing *listing) const
{
    if (!qGuiApp)
        return;
    QList<const QWindow *> windows;
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus)
        windows << focus;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window != focus)
            windows << window;
    }
    QList<TopLevelWindow> own;
    if (listing->withoutOwn) {
        listing->withoutOwn = false;
        for (const QWindow *window : std::as_const(windows))
            own << TopLevelWindow{std::uint64_t(window->winId()), window->title()};
    } else {
        // The desktop lists them too, but a window it is still framing (one
        // just opened, the Memory Screen itself) may not be among them yet.
        for (const QWindow *window : std::as_const(windows)) {
            if (!window->isVisible() || window->title().isEmpty())
                continue;
            const QString shown = shownTitle(window);
            if (std::none_of(listing->windows.begin(), listing->windows.end(),
                             [&](const TopLevelWindow &listed) { return listed.title == shown; }))
                own << TopLevelWindow{std::uint64_t(window->winId()), shown};
        }
    }
    listing->windows = own + listing->windows;
}

namespace {

WindowSource::Gap gapOf(WaylandToplevels::Outcome outcome)
{
    using Outcome = WaylandToplevels::Outcome;
    switch (outcome) {
    case Outcome::NoProtocol:
        return WindowSource::Gap::Withheld;
    case Outcome::NoAnswer:
        return WindowSource::Gap::NoAnswer;
    case Outcome::NoConnection:
        return WindowSource::Gap::NoConnection;
    default:
        return WindowSource::Gap::Broken;
    }
}

WindowSource::Gap gapOf(GnomeWindows::Outcome outcome)
{
    using Outcome = GnomeWindows::Outcome;
    using Gap = WindowSource::Gap;
    switch (outcome) {
    case Outcome::Listed:
        return Gap::None;
    case Outcome::NotGnome:
    case Outcome::NotInstalled:
        return Gap::Withheld;
    case Outcome::Off:
        return Gap::HelperOff;
    case Outcome::AfterLogin:
        return Gap::HelperAfterLogin;
    case Outcome::ExtensionsOff:
        return Gap::ExtensionsOff;
    case Outcome::Failed:
        return Gap::HelperFailed;
    case Outcome::OutOfDate:
        return Gap::HelperOutOfDate;
    case Outcome::Refused:
        return Gap::HelperRefused;
    case Outcome::Replaced:
        return Gap::HelperReplaced;
    case Outcome::NoAnswer:
        return Gap::NoAnswer;
    case Outcome::Broken:
        break;
    }
    return Gap::Broken;
}

} // namespace

// Runs on a worker: its own connections, and nothing of Qt's windows.
WindowSource::Listing LinuxWindowSource::read() const
{
    Listing listing;
    if (!m_wayland.isEmpty()) {
        // Taken before the compositor is asked, so both questions share one budget: if the first
        // uses 30 of 200 ms, the helper has 170 left.
        const auto deadline = GnomeWindows::Clock::now() + m_budget;
        const auto outcome = WaylandToplevels::list(m_wayland, m_budget, &listing.windows);
        if (outcome == WaylandToplevels::Outcome::Listed)
            return listing;
        // The helper is asked only after a compositor that answered and offers no protocol; one
        // that timed out or broke goes straight to its gap.
        listing.gap = outcome == WaylandToplevels::Outcome::NoProtocol
            ? gapOf(GnomeWindows::list(deadline, &listing.windows))
            : gapOf(outcome);
        if (listing.gap == Gap::None)
            return listing;
        // XWayland's clients and our own are all that can be learnt here.
        // Under XWayland our windows are X11 clients too. (The platform's
        // name is set once, before any window.)
        const bool x11 = x11Windows(&listing.windows);
        // If Qt itself runs on Wayland, the X server does not know our windows and they must be
        // added. If Qt runs on xcb and the X listing worked, they are in it already and adding
        // them would list them twice.
        listing.withoutOwn = !x11 || !qGuiApp || QGuiApplication::platformName() != u"xcb";
        return listing;
    }
    if (!x11Windows(&listing.windows)) {
        listing.gap = Gap::Withheld;
        listing.withoutOwn = true;
    }
    return listing;
}

// Has a deadline of its own, since the listing budget of 200 ms by default is meant for read().
bool LinuxWindowSource::switchHelperOn() const
{
    // The user waits for this one, having asked for it.
    return GnomeWindows::switchOn(GnomeWindows::Clock::now() + std::chrono::seconds(5));
}

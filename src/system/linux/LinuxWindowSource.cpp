#include "LinuxWindowSource.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms
{
    xcb_atom_t wmState, netWmName, utf8String;
};

bool hasProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    const auto r = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

QList<xcb_window_t> children(xcb_connection_t *c, xcb_window_t window)
{
    QList<xcb_window_t> list;
    const auto r = reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!r)
        return list;
    const xcb_window_t *ids = xcb_query_tree_children(r.get());
    const int count = xcb_query_tree_children_length(r.get());
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << ids[i];
    return list; // bottom to top
}

// The client window a top-level window stands for: itself when it carries
// WM_STATE, else the first descendant that does (a frame's client), else itself.
xcb_window_t client(xcb_connection_t *c, xcb_window_t top, const Atoms &atoms)
{
    if (hasProperty(c, top, atoms.wmState))
        return top;
    QList<xcb_window_t> level = children(c, top);
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        for (xcb_window_t w : std::as_const(level)) {
            if (hasProperty(c, w, atoms.wmState))
                return w;
            next += children(c, w);
        }
        level = next;
    }
    return top;
}

QString property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, const Atoms &atoms, bool *found)
{
    const auto r = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    *found = r && r->type != XCB_ATOM_NONE && r->format == 8;
    if (!*found)
        return {};
    const char *bytes = static_cast<const char *>(xcb_get_property_value(r.get()));
    const int length = xcb_get_property_value_length(r.get());
    if (r->type == atoms.utf8String)
        return QString::fromUtf8(bytes, length);
    return QString::fromLatin1(bytes, length); // STRING, and the Latin-1 part of COMPOUND_TEXT
}

QString title(xcb_connection_t *c, xcb_window_t window, const Atoms &atoms)
{
    bool found = false;
    const QString name = property(c, window, atoms.netWmName, atoms, &found);
    if (found)
        return name;
    return property(c, window, XCB_ATOM_WM_NAME, atoms, &found);
}

} // namespace

LinuxWindowSource::LinuxWindowSource(QByteArray display)
    : m_display(std::move(display))
{
}

bool LinuxWindowSource::x11Windows(QList<TopLevelWindow> *windows) const
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return false;
    }
    const Atoms atoms{atom(c, "WM_STATE"), atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")};
    const QList<xcb_window_t> tops = children(c, screens.data->root);
    windows->clear();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        windows->append(TopLevelWindow{*it, title(c, client(c, *it, atoms), atoms)});
    xcb_disconnect(c);
    return true;
}

QList<TopLevelWindow> LinuxWindowSource::ownWindows() const
{
    QList<TopLevelWindow> list;
    if (!qGuiApp)
        return list;
    const QWindow *focus = QGuiApplication::focusWindow();
    if (focus)
        list << TopLevelWindow{std::uint64_t(focus->winId()), focus->title()};
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window != focus)
            list << TopLevelWindow{std::uint64_t(window->winId()), window->title()};
    }
    return list;
}

QList<TopLevelWindow> LinuxWindowSource::windows()
{
    QList<TopLevelWindow> list;
    if (x11Windows(&list))
        return list;
    return ownWindows();
}

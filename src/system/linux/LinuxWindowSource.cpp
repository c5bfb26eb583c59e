#include "LinuxWindowSource.h"

#include "system/linux/CompoundText.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The requests of one step go out together and their replies are collected
// after, so the walk costs a few round trips, not a few per window. Every
// reply is checked: a window can vanish while it is walked.

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T *raw)
{
    return Reply<T>(raw, &std::free);
}

// A title longer than this many bytes is cut to fewer characters anyway.
constexpr uint32_t TitleLongs = 512;

struct Atoms
{
    xcb_atom_t wmState = XCB_ATOM_NONE, netWmName = XCB_ATOM_NONE, utf8String = XCB_ATOM_NONE,
               compoundText = XCB_ATOM_NONE;
};

Atoms internAtoms(xcb_connection_t *c)
{
    const char *names[] = {"WM_STATE", "_NET_WM_NAME", "UTF8_STRING", "COMPOUND_TEXT"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[4];
    for (int i = 0; i < 4; ++i) {
        const auto r = own(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

// The children of each window, bottom to top; an empty list for a window gone.
QList<QList<xcb_window_t>> childrenOf(xcb_connection_t *c, const QList<xcb_window_t> &windows)
{
    QList<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows)
        cookies << xcb_query_tree(c, w);
    QList<QList<xcb_window_t>> result;
    result.reserve(windows.size());
    for (const xcb_query_tree_cookie_t &cookie : std::as_const(cookies)) {
        const auto r = own(xcb_query_tree_reply(c, cookie, nullptr));
        QList<xcb_window_t> list;
        if (r) {
            const xcb_window_t *ids = xcb_query_tree_children(r.get());
            list = QList<xcb_window_t>(ids, ids + xcb_query_tree_children_length(r.get()));
        }
        result << list;
    }
    return result;
}

// Which windows carry WM_STATE; asks for no data, only whether it is there.
QList<bool> managed(xcb_connection_t *c, const QList<xcb_window_t> &windows, xcb_atom_t wmState)
{
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows)
        cookies << xcb_get_property(c, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    QList<bool> result;
    result.reserve(windows.size());
    for (const xcb_get_property_cookie_t &cookie : std::as_const(cookies)) {
        const auto r = own(xcb_get_property_reply(c, cookie, nullptr));
        result << (r && r->type != XCB_ATOM_NONE);
    }
    return result;
}

// The client each top-level window stands for: itself when it carries
// WM_STATE, else the first descendant that does (a frame's client), searched
// level by level down to four levels, else itself. All windows at one level
// are asked at once.
QList<xcb_window_t> clients(xcb_connection_t *c, const QList<xcb_window_t> &tops, xcb_atom_t wmState)
{
    QList<xcb_window_t> result = tops;
    const QList<bool> topManaged = managed(c, tops, wmState);
    QList<qsizetype> open; // tops still searched
    for (qsizetype i = 0; i < tops.size(); ++i) {
        if (!topManaged[i])
            open << i;
    }
    // Each open top's windows at the current level, in search order.
    QList<QList<xcb_window_t>> levels(tops.size());
    QList<xcb_window_t> parents;
    for (qsizetype i : std::as_const(open))
        parents << tops[i];
    QList<QList<xcb_window_t>> kids = childrenOf(c, parents);
    for (qsizetype k = 0; k < open.size(); ++k)
        levels[open[k]] = kids[k];

    for (int depth = 0; depth < 4 && !open.isEmpty(); ++depth) {
        QList<xcb_window_t> asked;
        for (qsizetype i : std::as_const(open))
            asked += levels[i];
        const QList<bool> found = managed(c, asked, wmState);
        QList<qsizetype> stillOpen;
        qsizetype at = 0;
        for (qsizetype i : std::as_const(open)) {
            const QList<xcb_window_t> &level = levels[i];
            qsizetype hit = -1;
            for (qsizetype j = 0; j < level.size() && hit < 0; ++j) {
                if (found[at + j])
                    hit = j;
            }
            at += level.size();
            if (hit >= 0)
                result[i] = level[hit];
            else if (!level.isEmpty())
                stillOpen << i;
        }
        open = stillOpen;
        if (depth == 3 || open.isEmpty())
            break;
        QList<xcb_window_t> below;
        for (qsizetype i : std::as_const(open))
            below += levels[i];
        kids = childrenOf(c, below);
        qsizetype k = 0;
        for (qsizetype i : std::as_const(open)) {
            QList<xcb_window_t> next;
            for (qsizetype j = 0; j < levels[i].size(); ++j)
                next += kids[k++];
            levels[i] = next;
        }
    }
    return result;
}

QString decodeTitle(const xcb_get_property_reply_t *r, const Atoms &atoms, bool *found)
{
    *found = r && r->type != XCB_ATOM_NONE && r->format == 8;
    if (!*found)
        return {};
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(r));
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
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size() * 2);
    for (xcb_window_t w : windows) {
        cookies << xcb_get_property(c, 0, w, atoms.netWmName, XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLongs);
        cookies << xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, TitleLongs);
    }
    QList<QString> result;
    result.reserve(windows.size());
    for (qsizetype i = 0; i < windows.size(); ++i) {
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
    const Atoms atoms = internAtoms(c);
    QList<xcb_window_t> tops = childrenOf(c, {screens.data->root}).value(0);
    std::reverse(tops.begin(), tops.end()); // topmost first
    const QList<QString> names = titles(c, clients(c, tops, atoms.wmState), atoms);
    windows->clear();
    windows->reserve(tops.size());
    for (qsizetype i = 0; i < tops.size(); ++i)
        windows->append(TopLevelWindow{tops[i], names[i]});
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

/*
 * Finds, for each top-level X window, the client whose title it should carry. A top with WM_STATE
 * is its own client; for the others clients() takes the window manager's list and follows each
 * listed client up to its top, and searches down from the tops only where no such list can be
 * read. A top for which nothing is found stands for itself. The helpers send a batch of requests
 * and then read the replies in the same order, with a placeholder for a failed one, so results
 * keep the positions of what was asked.
 */
#include "XClients.h"

#include <QHash>

#include <optional>

namespace XClients {

namespace {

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
        // A missing property comes back with type XCB_ATOM_NONE, a vanished window as a null
        // reply. Both add false, so that the entries stay in step with the windows.
        result << (r && r->type != XCB_ATOM_NONE);
    }
    return result;
}

// The window manager's list of the windows it manages; nullopt when no
// window manager runs or it keeps no such list.
std::optional<QList<xcb_window_t>> managerClients(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms)
{
    const xcb_get_selection_owner_cookie_t owner = xcb_get_selection_owner(c, atoms.wmSelection);
    // The length is counted in units of four bytes, so up to 65536 window ids are read.
    const xcb_get_property_cookie_t list =
        xcb_get_property(c, 0, root, atoms.netClientList, XCB_ATOM_WINDOW, 0, 1 << 16);
    const auto ownerReply = own(xcb_get_selection_owner_reply(c, owner, nullptr));
    const auto listReply = own(xcb_get_property_reply(c, list, nullptr));
    // An empty list is not the same as nullopt here: with it clients() leaves the open tops as
    // they are, while nullopt makes it search their descendants.
    if (!ownerReply || ownerReply->owner == XCB_WINDOW_NONE)
        return QList<xcb_window_t>(); // no window manager: no frames
    if (!listReply || listReply->type != XCB_ATOM_WINDOW || listReply->format != 32)
        return std::nullopt;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(listReply.get()));
    // The length is in bytes: 12 make 3 ids. They are copied, as the reply is freed on return.
    return QList<xcb_window_t>(ids, ids + xcb_get_property_value_length(listReply.get()) / 4);
}

// Each client's top-level ancestor (its frame), walking up all clients a
// level at a time; 0 for a client gone or too deep.
QList<xcb_window_t> framesOf(xcb_connection_t *c, xcb_window_t root, const QList<xcb_window_t> &clients)
{
    // For client i, at[i] is the window reached so far, and open holds the indexes still climbing.
    // A client that drops out keeps 0 as its frame.
    QList<xcb_window_t> frames(clients.size(), 0);
    QList<xcb_window_t> at = clients;
    QList<qsizetype> open;
    for (qsizetype i = 0; i < clients.size(); ++i)
        open << i;
    for (int depth = 0; depth < 8 && !open.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (qsizetype i : std::as_const(open))
            cookies << xcb_query_tree(c, at[i]);
        QList<qsizetype> stillOpen;
        for (qsizetype k = 0; k < open.size(); ++k) {
            const auto r = own(xcb_query_tree_reply(c, cookies[k], nullptr));
            const qsizetype i = open[k];
            if (!r)
                continue;
            // With client 30 inside 20 inside 10 under the root, the rounds ask about 30, 20 and
            // 10, and the third sets the frame to 10. A client directly under the root is its own
            // frame. Eight rounds reach clients up to seven levels below their top.
            if (r->parent == root)
                frames[i] = at[i];
            else if (r->parent != XCB_WINDOW_NONE)
                at[i] = r->parent, stillOpen << i;
        }
        open = stillOpen;
    }
    return frames;
}

// The first descendant of each open top carrying WM_STATE, level by level.
void searchDescendants(xcb_connection_t *c, const QList<xcb_window_t> &tops, QList<qsizetype> open,
                       xcb_atom_t wmState, QList<xcb_window_t> &result)
{
    // levels[i] holds the windows of the level now being looked at under tops[i]. It is indexed
    // like tops, and only the open ones are filled.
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
        // found is one flat list over all open tops, and at marks where the current top's part
        // begins: after levels of 2 and 3 windows, the second top's answers are at 2 to 4.
        qsizetype at = 0;
        for (qsizetype i : std::as_const(open)) {
            const QList<xcb_window_t> &level = levels[i];
            qsizetype hit = -1;
            for (qsizetype j = 0; j < level.size() && hit < 0; ++j) {
                if (found[at + j])
                    hit = j;
            }
            at += level.size();
            // A hit ends the search for this top. So does an empty level, and then result keeps
            // the top itself.
            if (hit >= 0)
                result[i] = level[hit];
            else if (!level.isEmpty())
                stillOpen << i;
        }
        open = stillOpen;
        // The fourth level is the last one examined, so its children are not asked for.
        if (depth == 3 || open.isEmpty())
            break;
        QList<xcb_window_t> below;
        for (qsizetype i : std::as_const(open))
            below += levels[i];
        kids = childrenOf(c, below);
        // kids has one entry for each window in below, so k must run through the open tops and
        // their levels in the order in which below was filled.
        qsizetype k = 0;
        for (qsizetype i : std::as_const(open)) {
            QList<xcb_window_t> next;
            for (qsizetype j = 0; j < levels[i].size(); ++j)
                next += kids[k++];
            levels[i] = next;
        }
    }
}

} // namespace

// Creates names the server does not know yet. A failed request gives XCB_ATOM_NONE in its place,
// so callers can rely on positions.
QList<xcb_atom_t> intern(xcb_connection_t *c, const QList<QByteArray> &names)
{
    QList<xcb_intern_atom_cookie_t> cookies;
    for (const QByteArray &name : names)
        cookies << xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
    QList<xcb_atom_t> atoms;
    for (const xcb_intern_atom_cookie_t &cookie : std::as_const(cookies)) {
        const auto r = own(xcb_intern_atom_reply(c, cookie, nullptr));
        atoms << (r ? r->atom : xcb_atom_t(XCB_ATOM_NONE));
    }
    return atoms;
}

// One list per window asked, in the same order and each bottom first. A window that is gone has an
// empty list, just like one without children.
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

QList<xcb_window_t> clients(xcb_connection_t *c, xcb_window_t root, const QList<xcb_window_t> &tops,
                            const Atoms &atoms)
{
    // Every top starts as its own client and is replaced only when a client is found inside it, so
    // the result always has the size and order of tops.
    QList<xcb_window_t> result = tops;
    const QList<bool> topManaged = managed(c, tops, atoms.wmState);
    QList<qsizetype> open; // tops that may be frames
    for (qsizetype i = 0; i < tops.size(); ++i) {
        if (!topManaged[i])
            open << i;
    }
    // When every top carries WM_STATE there is nothing to look for, and the further round trips
    // are saved.
    if (open.isEmpty())
        return result;

    const std::optional<QList<xcb_window_t>> listed = managerClients(c, root, atoms);
    if (!listed) {
        searchDescendants(c, tops, open, atoms.wmState, result);
        return result;
    }
    // Maps a possible frame to its place in tops. Tops that carry WM_STATE themselves are left
    // out, so no client can replace them.
    QHash<xcb_window_t, qsizetype> openTops;
    for (qsizetype i : std::as_const(open))
        openTops.insert(tops[i], i);
    const QList<xcb_window_t> frames = framesOf(c, root, *listed);
    for (qsizetype k = 0; k < listed->size(); ++k) {
        // A frame of 0, for a client that is gone or too deep, finds nothing here, since no window
        // has that id.
        const auto it = openTops.find(frames[k]);
        if (it != openTops.end()) {
            // If frame 10 holds clients 30 and 31, listed in that order, 30 is stored and the
            // erased entry keeps 31 from replacing it.
            result[*it] = listed->at(k);
            openTops.erase(it); // the first client a frame holds
        }
    }
    return result;
}

} // namespace XClients

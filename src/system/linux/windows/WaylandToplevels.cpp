/*
 * Picks one window-listing protocol on a fresh Wayland connection, hands the work to that
 * protocol's function and turns a failed link into an outcome. The link lives for one call, and
 * its deadline, fixed before connecting, covers connect and listing alike.
 */
#include "WaylandToplevels.h"

#include "system/linux/windows/WaylandLink.h"

namespace WaylandToplevels {

QString decodeTitle(const char *bytes)
{
    // Invalid sequences become U+FFFD, as KWin itself sends them.
    return bytes ? QString::fromUtf8(bytes) : QString();
}

namespace {

Outcome failed(const WaylandLink &link)
{
    switch (link.failure()) {
    case WaylandLink::Failure::NoAnswer:
        return Outcome::NoAnswer;
    case WaylandLink::Failure::NoConnection:
        return Outcome::NoConnection;
    default:
        return Outcome::Broken;
    }
}

} // namespace

Outcome list(const QByteArray &socket, std::chrono::milliseconds budget, QList<TopLevelWindow> *windows,
             Protocol only)
{
    WaylandLink link(socket, WaylandLink::Clock::now() + budget);
    if (!link.ok())
        return failed(link);
    // From here on the caller's list is emptied, so NoProtocol leaves it empty; a connection that
    // failed above leaves it as it was.
    windows->clear();
    const auto offered = [&](Protocol protocol, const char *global) {
        return (only == Protocol::Any || only == protocol) && link.global(global);
    };
    bool listed = false;
    if (offered(Protocol::Wlr, "zwlr_foreign_toplevel_manager_v1"))
        listed = listWlr(link, windows);
    else if (offered(Protocol::Plasma, "org_kde_plasma_window_management"))
        listed = listPlasma(link, windows);
#ifdef ORVO_EXT_TOPLEVELS
    else if (offered(Protocol::Ext, "ext_foreign_toplevel_list_v1"))
        listed = listExt(link, windows);
#endif
    else
        return Outcome::NoProtocol;
    // A listing cut short may have added some windows already, and a partial list must not pass
    // for the whole desktop.
    if (!listed)
        windows->clear();
    return listed ? Outcome::Listed : failed(link);
}

} // namespace WaylandToplevels

#pragma once

// What the hostile callers of the GNOME helper share: a connection of their
// own to the session bus, and the List call with its answer written down.

#include <dbus/dbus.h>

#include <cstdio>

namespace HelperCaller {

// A private connection that outlives the bus going away; null, said on
// standard error, without a bus.
inline DBusConnection *connect()
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    return connection;
}

// Asks the helper for the list on `connection`, unless `why` already says
// why not, and writes "listed", the error's name or `why` to `file`. The
// exit status: 0 listed, 1 not, 2 nothing written.
inline int askAndTell(DBusConnection *connection, const char *file, const char *why = nullptr)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = nullptr;
    if (!why) {
        DBusMessage *call = dbus_message_new_method_call("org.gnome.Shell", "/org/orvo/orvo97/Windows",
                                                         "org.orvo.orvo97.Windows", "List");
        reply = dbus_connection_send_with_reply_and_block(connection, call, 10000, &error);
        why = reply ? "listed" : error.name;
    }
    std::FILE *out = std::fopen(file, "w");
    if (!out)
        return 2;
    std::fprintf(out, "%s\n", why);
    std::fclose(out);
    return reply ? 0 : 1;
}

} // namespace HelperCaller

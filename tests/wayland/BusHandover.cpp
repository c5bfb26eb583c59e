// A caller that hands its session bus connection to a child and ends, so
// that the bus's word on the connection (its PID) names a process that is
// gone, and may be given to another. Prints its own PID and the child's;
// on SIGUSR1 the child asks the Orvo 97 helper for the list on the
// connection it inherited and writes "listed" or the error's name to FILE.
//
//   orvo_bus_handover FILE

#include <dbus/dbus.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        return 2;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child > 0) {
        std::printf("%d %d\n", int(parent), int(child));
        std::fflush(stdout);
        _exit(0);
    }
    int signal = 0;
    sigwait(&usr1, &signal);
    DBusMessage *call = dbus_message_new_method_call("org.gnome.Shell", "/org/orvo/orvo97/Windows",
                                                     "org.orvo.orvo97.Windows", "List");
    DBusMessage *reply = dbus_connection_send_with_reply_and_block(connection, call, 10000, &error);
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 2;
    std::fprintf(out, "%s\n", reply ? "listed" : error.name);
    std::fclose(out);
    return reply ? 0 : 1;
}

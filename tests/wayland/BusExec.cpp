// A caller that is the installed program in every way the bus can tell but
// one it is given: its bus connection is made by the process that then
// becomes the program (the same PID, alive, running the installed file),
// as another user when UID is given. A child it forked before, sharing the
// connection, asks the Orvo 97 helper for the list once the program runs,
// and writes "listed" or the error's name to FILE. Run as root for UID.
//
//   orvo_bus_exec FILE PROGRAM [UID]

#include <dbus/dbus.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s FILE PROGRAM [UID]\n", argv[0]);
        return 2;
    }
    if (argc == 4) {
        const uid_t uid = uid_t(std::strtoul(argv[3], nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0) {
            std::perror("cannot become that user");
            return 2;
        }
    }
    char program[PATH_MAX];
    if (!realpath(argv[2], program)) {
        std::perror(argv[2]);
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
    const pid_t caller = getpid();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child > 0) {
        // The connection's own process becomes the program; its copy of the
        // connection closes on exec, the child's stays.
        execl(program, program, static_cast<char *>(nullptr));
        std::perror(program);
        _exit(2);
    }
    const char *told = "the program never ran";
    char exe[64], running[PATH_MAX];
    std::snprintf(exe, sizeof exe, "/proc/%d/exe", int(caller));
    for (int i = 0; i < 200; ++i) {
        const ssize_t length = readlink(exe, running, sizeof running - 1);
        if (length > 0) {
            running[length] = '\0';
            if (std::strcmp(running, program) == 0) {
                told = nullptr;
                break;
            }
        }
        usleep(50000);
    }
    DBusMessage *reply = nullptr;
    if (!told) {
        DBusMessage *call = dbus_message_new_method_call("org.gnome.Shell", "/org/orvo/orvo97/Windows",
                                                         "org.orvo.orvo97.Windows", "List");
        reply = dbus_connection_send_with_reply_and_block(connection, call, 10000, &error);
        told = reply ? "listed" : error.name;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 2;
    std::fprintf(out, "%s\n", told);
    std::fclose(out);
    return reply ? 0 : 1;
}

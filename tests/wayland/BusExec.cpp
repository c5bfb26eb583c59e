// A caller that is the installed program in every way the bus can tell but
// one it is given: its bus connection is made by the process that then
// becomes the program (the same PID, alive, running the installed file),
// as another user when UID is given. A child it forked before, sharing the
// connection, asks the Orvo 97 helper for the list once the program runs,
// and writes "listed" or the error's name to FILE. Run as root for UID.
//
//   orvo_bus_exec FILE PROGRAM [UID]

#include "HelperCaller.h"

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
    DBusConnection *connection = HelperCaller::connect();
    if (!connection)
        return 2;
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
    return HelperCaller::askAndTell(connection, argv[1], told);
}

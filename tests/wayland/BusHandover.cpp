// A caller that hands its session bus connection to a child and ends, so
// that the bus's word on the connection (its PID) names a process that is
// gone, and may be given to another. Prints its own PID and the child's;
// on SIGUSR1 the child asks the Orvo 97 helper for the list on the
// connection it inherited and writes "listed" or the error's name to FILE.
//
//   orvo_bus_handover FILE

#include "HelperCaller.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    DBusConnection *connection = HelperCaller::connect();
    if (!connection)
        return 2;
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
    return HelperCaller::askAndTell(connection, argv[1]);
}

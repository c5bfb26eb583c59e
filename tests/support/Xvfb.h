/*
 * Starts a private Xvfb process and hands its display name to a test. The constructor gives the
 * server one end of a pipe and reads the display number from the other; the destructor stops the
 * process. Callers check running() before they use display(), which stays empty when no number
 * arrived.
 */
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char **environ;

// A private X server for a test. Xvfb picks a free display itself and says
// which (-displayfd), so tests running side by side never share one.
class Xvfb
{
public:
    explicit Xvfb(int maxClients = 256)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const std::string clients = std::to_string(maxClients);
        const char *argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp", "-maxclients", clients.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(fds[0]);
            return;
        }
        QByteArray number;
        pollfd ready{fds[0], POLLIN, 0};
        // The 10 seconds apply to each byte. As the parent has closed its copy of the write end, a
        // server that dies early gives end of file here instead of a full wait.
        while (::poll(&ready, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.isEmpty()) {
            // A reply of "99" and a newline becomes ":99".
            m_display = ':' + number;
            m_running = true;
        }
    }
    ~Xvfb()
    {
        // The pid is still -1 after a failed start, and kill(-1) would signal every process the
        // user may signal.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

    bool running() const { return m_running; }
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
    bool m_running = false;
};

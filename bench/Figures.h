#pragma once

// What the benchmarks that run other programs share: medians, a command's
// time, the cores, a verdict, and the folders they time.

#include <QByteArray>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

inline double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// The milliseconds a shell command took.
inline double timeOf(const QByteArray &command)
{
    QElapsedTimer clock;
    clock.start();
    [[maybe_unused]] const int status = std::system(command.constData());
    return double(clock.nsecsElapsed()) / 1e6;
}

// The cores this process may run on.
inline int cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

// Whether every one of `tools` is installed; those missing are said.
inline bool installed(std::initializer_list<const char *> tools)
{
    bool all = true;
    for (const char *tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("%s is not installed: apt-get install %s\n", tool, tool);
            all = false;
        }
    }
    return all;
}

inline bool verdict(const char *what, double ratio, double target)
{
    const bool met = ratio <= target;
    std::printf("  %s: %.2f x (target %.2f) %s\n", what, ratio, target, met ? "met" : "MISSED");
    return met;
}

// A flat folder of `files` files, the i-th `size(i)` bytes long.
template <typename Size>
bool makeFolder(const QByteArray &dir, int files, Size &&size)
{
    for (int i = 0; i < files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/file %07d.dat", i);
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const off_t length = size(i);
        const bool sized = length == 0 || ::ftruncate(fd, length) == 0;
        ::close(fd);
        if (!sized)
            return false;
    }
    return true;
}

inline bool makeFolder(const QByteArray &dir, int files)
{
    return makeFolder(dir, files, [](int) { return off_t(0); });
}

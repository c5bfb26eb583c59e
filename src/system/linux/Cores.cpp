/*
 * Reads and changes the calling thread's affinity and nice value through Linux calls, changing
 * nothing when the present value cannot be read.
 */
#include "Cores.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace Cores {

int current()
{
    return sched_getcpu();
}

void avoid(int core)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The range check comes first because current() can give -1, which CPU_ISSET must not index
    // with.
    if (core < 0 || core >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    if (!CPU_ISSET(core, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(core, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

void standBack()
{
    // The nice value is the thread's own on Linux.
    const id_t self = id_t(gettid());
    // A nice value of -1 is valid too, so only errno tells it from a failure.
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (now == -1 && errno != 0)
        return;
    // 19 is the lowest priority: 0 becomes 5, while 17 stops at 19.
    setpriority(PRIO_PROCESS, self, std::min(now + 5, 19));
}

unsigned usable()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return unsigned(CPU_COUNT(&allowed));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace Cores

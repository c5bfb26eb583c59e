#include "Cores.h"

#include <sched.h>

namespace Cores {

int current()
{
    return sched_getcpu();
}

void avoid(int core)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (core < 0 || core >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    if (!CPU_ISSET(core, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(core, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

} // namespace Cores

/*
 * Lifts the process's soft open-file limit and reports the value then in force.
 */
#include "DescriptorLimit.h"

#include <sys/resource.h>

namespace DescriptorLimit {

std::uint64_t raise()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return Needed; // unknown: let the program try
    if (limit.rlim_cur < limit.rlim_max) {
        // Kept because a refused setrlimit leaves the struct holding the higher value.
        const rlim_t old = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            limit.rlim_cur = old;
    }
    return limit.rlim_cur;
}

} // namespace DescriptorLimit

/*
 * Passes two settings to glibc's malloc; a threshold set by hand stays fixed.
 */
#include "AllocationPolicy.h"

#include <malloc.h>

namespace AllocationPolicy {

void apply()
{
    ::mallopt(M_MMAP_THRESHOLD, MappedFrom);
}

void giveBackFree()
{
    ::malloc_trim(0);
}

} // namespace AllocationPolicy

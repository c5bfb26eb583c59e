#include "AllocationPolicy.h"

#include <malloc.h>

namespace AllocationPolicy {

void apply()
{
    ::mallopt(M_MMAP_THRESHOLD, MappedFrom);
}

} // namespace AllocationPolicy

#include "engine/run/usableprocessors.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

int UsableProcessorCount()
{
    // The set is sized for the processors the system could have, not
    // cpu_set_t's fixed 1024, which a big machine outgrows.
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    const int slots = static_cast<int>(std::max(1024L, configured));
    cpu_set_t* set = CPU_ALLOC(slots);
    if (!set)
        return 1;
    const size_t size = CPU_ALLOC_SIZE(slots);
    CPU_ZERO_S(size, set);
    int count = 0;
    if (sched_getaffinity(0, size, set) == 0)
        count = CPU_COUNT_S(size, set);
    CPU_FREE(set);
    // Without an answer, the processors online are the best guess there is.
    if (count <= 0)
        count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return std::max(1, count);
}

// quorvid-reader: reads media headers for Quorvid in a process of its own,
// so that a file that crashes or stalls libavformat, or makes it take
// much memory, costs the window nothing. Started by the program with its
// own process id as the only argument.

#include "engine/reader/headerduration.h"
#include "engine/reader/readerloop.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const unsigned long long kMemoryLimit = 1ULL << 30;
    const long parent = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (!PrepareReaderProcess(parent, kMemoryLimit))
        return 1;
    return ServeRequests(ReadHeaderDuration);
}

// A media reader that dies, as a crashing libavformat would, on the file
// whose name (the last part of its path) is $QUORVID_CRASH_ON, and reads
// every other file as the real reader does.

#include "engine/reader/headerduration.h"
#include "engine/reader/readerloop.h"

#include <csignal>
#include <cstdlib>

int main()
{
    const char* fatal = std::getenv("QUORVID_CRASH_ON");
    return ServeRequests([fatal](const std::string& path) {
        if (fatal && path.substr(path.rfind('/') + 1) == fatal)
        {
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        }
        return ReadHeaderDuration(path);
    });
}

// A media reader that misbehaves on one file, as a libavformat that crashes
// or hangs on it would: it dies of SIGSEGV on the file whose name (the last
// part of its path) is $QUORVID_CRASH_ON, never answers for the one named
// $QUORVID_STALL_ON, and reads every other file as the real reader does.

#include "engine/reader/headerduration.h"
#include "engine/reader/readerloop.h"
#include "engine/reader/streamsread.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace
{
bool Named(const std::string& path, const char* variable)
{
    const char* name = std::getenv(variable);
    return name && path.substr(path.rfind('/') + 1) == name;
}

// Dies or stalls on the file named by the environment, for either request.
void Misbehave(const std::string& path)
{
    if (Named(path, "QUORVID_CRASH_ON"))
    {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    if (Named(path, "QUORVID_STALL_ON"))
        for (;;)
            pause();
}
} // namespace

int main()
{
    return ServeRequests(
        [](const std::string& path) {
            Misbehave(path);
            return ReadHeaderDuration(path);
        },
        [](const std::string& path) {
            Misbehave(path);
            return ReadMediaStreams(path);
        });
}

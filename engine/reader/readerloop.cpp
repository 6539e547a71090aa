/*
 * Confines the process first, then turns requests on standard input into answers on standard
 * output, strictly in turn. Unparsed bytes stay in one buffer between reads, so a request may
 * arrive in pieces or several may arrive together.
 */
#include "engine/reader/readerloop.h"

#include "engine/ffmpeg/readerprotocol.h"
#include "engine/reader/streamsread.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

bool PrepareReaderProcess(long parent, unsigned long long memoryLimit)
{
    // Set before the parent check: a parent that dies later triggers the signal, and one that died
    // earlier shows as a changed getppid.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above.
    if (parent > 0 && getppid() != static_cast<pid_t>(parent))
        return false;
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's shadow memory alone is far beyond any limit.
    const rlimit limit = {memoryLimit, memoryLimit};
    // Soft and hard limits are equal, so an unprivileged process cannot raise its own again.
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)memoryLimit;
#endif
    close_range(3, ~0U, 0);
    return true;
}

namespace
{
std::string AnswerFor(const std::string& path, bool streams, const DurationRead& read, const StreamsRead& streamsRead)
{
    // Calling an empty std::function throws, hence the test before falling back to
    // ReadMediaStreams.
    if (streams)
        return ReaderProtocol::StreamsAnswer(streamsRead ? streamsRead(path) : ReadMediaStreams(path));
    const HeaderDuration duration = read(path);
    return ReaderProtocol::Answer(duration.seconds, duration.why);
}
} // namespace

int ServeRequests(const DurationRead& read, const StreamsRead& streamsRead)
{
    std::string buffer;
    char chunk[4096];
    for (;;)
    {
        std::string path;
        bool streams = false;
        const ReaderProtocol::Taken taken = ReaderProtocol::TakeRequest(buffer, path, streams);
        if (taken == ReaderProtocol::Taken::Malformed)
            return 2;
        if (taken == ReaderProtocol::Taken::Request)
        {
            if (!ReaderProtocol::WriteAll(STDOUT_FILENO, AnswerFor(path, streams, read, streamsRead), false))
                return 1;
            // Looks for another buffered request before read can block.
            continue;
        }
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // Input that closes between requests is a normal end, status 0; leftover bytes or a read
        // error give 1.
        if (n <= 0)
            return n == 0 && buffer.empty() ? 0 : 1;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

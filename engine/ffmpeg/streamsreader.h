#ifndef QUORVID_STREAMSREADER_H
#define QUORVID_STREAMSREADER_H

// Media files' streams and durations read by the media reader program
// (quorvid-reader) from threads of their own, each answer handed to the
// event loop: whoever asks never waits for a disk, and a file that crashes
// or stalls the reader costs only itself. The readers are started with the
// first request and kept until the StreamsReader goes.

#include "engine/ffmpeg/mediaduration.h"
#include "engine/ffmpeg/readerprotocol.h"

#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct StreamsRead
{
    MediaStreams media;  // media.opened false: see media.why, or `problem`
    // Why the read itself failed (too slow, the reader died); "" when the
    // reader answered.
    wxString problem;
};

class StreamsReader
{
public:
    using Done = std::function<void(const StreamsRead& read)>;

    explicit StreamsReader(unsigned readers = 2, std::chrono::milliseconds deadline = kDurationDeadline);
    // Kills the readers, waiting for none; answers not yet delivered are
    // dropped.
    ~StreamsReader();
    StreamsReader(const StreamsReader&) = delete;
    StreamsReader& operator=(const StreamsReader&) = delete;

    // Reads `path`; `done` is called from the event loop, once.
    void Request(const wxString& path, Done done);

private:
    struct Pending
    {
        wxString path;
        Done done;
    };
    void Work();
    void Deliver(Done done, const StreamsRead& read);

    unsigned m_threadCount;
    std::chrono::milliseconds m_deadline;
    int m_quitPipe[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

#endif

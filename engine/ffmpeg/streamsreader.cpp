/*
 * Worker threads each drive a reader process of their own: a thread takes a path from the shared
 * queue, asks its reader for the streams and posts the result to the event loop. The mutex guards
 * the queue, the quit flag and the starting of threads. On destruction the condition variable
 * wakes threads waiting for work, and the closed pipe wakes those waiting for an answer, so all
 * can be joined before the members they use go.
 */
#include "engine/ffmpeg/streamsreader.h"

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/ffmpeg/readerprocess.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// One file's streams through `reader`, started again when it is not
// running. False when `wake` became readable.
bool ReadStreamsOf(ReaderProcess& reader, const wxString& path, std::chrono::milliseconds deadline, int wake,
                   StreamsRead& read)
{
    read = StreamsRead();
    std::string why;
    // A reader that was killed or has died is replaced here by the next request. A failed start
    // still counts as an answer, so the thread goes on to the next file.
    if (!reader.Running() && !reader.Start(ReaderProgramPath(), why))
    {
        read.problem = wxString::Format(_("the reader could not be started: %s"), wxString::FromUTF8(why));
        return true;
    }
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
    {
        read.problem = _("the name cannot be passed to the reader");
        return true;
    }
    std::string answer;
    switch (reader.Ask(ReaderProtocol::StreamsRequest(std::string(name.data(), name.length())),
                       std::chrono::steady_clock::now() + deadline, wake, answer))
    {
        case ReaderProcess::Outcome::Answered:
            // A header claiming ages says nothing about the length.
            if (ReaderProtocol::ReadStreamsAnswer(answer, read.media))
                read.media.seconds = BelievableSpan(read.media.seconds);
            return true;
        // The reader is killed because its late answer would otherwise be read as the next file's.
        // A deadline of 1500 ms is reported as 1.5 s.
        case ReaderProcess::Outcome::TimedOut:
            reader.Kill();
            read.problem = wxString::Format(_("reading took longer than %g s"), deadline.count() / 1000.0);
            return true;
        case ReaderProcess::Outcome::Ended:
            read.problem = DescribeReaderEnd(reader.TakeEnd());
            return true;
        case ReaderProcess::Outcome::Woken:
            break;
    }
    return false;
}
} // namespace

StreamsReader::StreamsReader(unsigned readers, std::chrono::milliseconds deadline)
    : m_threadCount(readers == 0 ? 1 : readers), m_deadline(deadline)
{
    // Close-on-exec keeps the write end out of the reader processes; a copy held there would stop
    // the close in the destructor from signalling end of file.
    if (pipe2(m_quitPipe, O_CLOEXEC) != 0)
        m_quitPipe[0] = m_quitPipe[1] = -1;
}

StreamsReader::~StreamsReader()
{
    *m_alive = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_quitPipe[1] >= 0)
        close(m_quitPipe[1]);
    for (std::thread& thread : m_threads)
        thread.join();
    // The read end stays open until the joins are done, since the threads still watch it.
    if (m_quitPipe[0] >= 0)
        close(m_quitPipe[0]);
}

void StreamsReader::Request(const wxString& path, Done done)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({path, std::move(done)});
        // Each request adds a thread until the limit is reached, even when an earlier one is idle.
        if (m_threads.size() < m_threadCount)
            m_threads.emplace_back(&StreamsReader::Work, this);
    }
    m_wake.notify_one();
}

void StreamsReader::Deliver(Done done, const StreamsRead& read)
{
    // The callback may run after this object is gone, so it holds a weak pointer instead of
    // `this`.
    std::weak_ptr<bool> alive = m_alive;
    // The console app's instance: this library knows no GUI application.
    wxAppConsole::GetInstance()->CallAfter([alive, done, read] {
        if (alive.lock())
            done(read);
    });
}

void StreamsReader::Work()
{
    // The reader is this thread's, as DurationReader's are, and stays
    // while the job that asks lasts: a check per file must not pay a
    // reader's start each time.
    ReaderProcess reader;
    for (;;)
    {
        Pending pending;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            pending = std::move(m_queue.front());
            m_queue.pop_front();
        }
        StreamsRead read;
        // A read broken off by the quit pipe delivers nothing, and leaving the loop destroys this
        // thread's reader.
        if (!ReadStreamsOf(reader, pending.path, m_deadline, m_quitPipe[0], read))
            return;
        Deliver(std::move(pending.done), read);
    }
}

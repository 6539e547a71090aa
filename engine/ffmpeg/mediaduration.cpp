#include "engine/ffmpeg/mediaduration.h"

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/ffmpeg/readerprocess.h"
#include "engine/ffmpeg/readerprotocol.h"

#include <wx/intl.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

wxString DescribeReaderEnd(int end)
{
    if (end > 0)
    {
        const char* name = sigabbrev_np(end);
        return wxString::Format(_("the reader was ended by signal %d (SIG%s)"), end, name ? name : "?");
    }
    return wxString::Format(_("the reader exited with status %d"), -end);
}

namespace
{

// One file's read through `reader`, started again when it is not running.
// False when `wake` became readable.
bool ReadOne(ReaderProcess& reader, const wxString& path, std::chrono::milliseconds deadline, int wake,
             DurationRead& read)
{
    read = DurationRead();
    std::string why;
    if (!reader.Running() && !reader.Start(ReaderProgramPath(), why))
    {
        read.unreadable = true;
        read.problem = wxString::Format(_("the reader could not be started: %s"), wxString::FromUTF8(why));
        return true;
    }
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
        return true;
    std::string answer;
    switch (reader.Ask(ReaderProtocol::Request(std::string(name.data(), name.length())),
                       std::chrono::steady_clock::now() + deadline, wake, answer))
    {
        case ReaderProcess::Outcome::Answered:
            if (ReaderProtocol::ReadAnswer(answer, read.seconds, why))
                read.seconds = BelievableSpan(read.seconds);
            return true;
        case ReaderProcess::Outcome::TimedOut:
            reader.Kill();
            read.problem = wxString::Format(_("reading took longer than %g s"), deadline.count() / 1000.0);
            return true;
        case ReaderProcess::Outcome::Ended:
            read.unreadable = true;
            read.problem = DescribeReaderEnd(reader.TakeEnd());
            return true;
        case ReaderProcess::Outcome::Woken:
            break;
    }
    return false;
}
} // namespace

std::vector<DurationRead> ReadMediaDurations(const wxArrayString& paths, std::chrono::milliseconds deadline)
{
    ReaderProcess reader;
    std::vector<DurationRead> reads(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        ReadOne(reader, paths[i], deadline, -1, reads[i]);
    return reads;
}

double ReadMediaDuration(const wxString& path)
{
    return ReadMediaDurations(wxArrayString(1, &path)).front().seconds;
}

DurationReader::DurationReader(Report report, unsigned readers, std::chrono::milliseconds deadline)
    : m_report(std::move(report)), m_threadCount(readers == 0 ? 1 : readers), m_deadline(deadline)
{
    if (pipe2(m_quitPipe, O_CLOEXEC) != 0)
        m_quitPipe[0] = m_quitPipe[1] = -1;
}

DurationReader::~DurationReader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Closing the write end makes the read end readable for every thread
    // at once; each kills its reader as it leaves.
    if (m_quitPipe[1] >= 0)
        close(m_quitPipe[1]);
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_quitPipe[0] >= 0)
        close(m_quitPipe[0]);
}

void DurationReader::Request(const wxArrayString& paths)
{
    if (paths.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const wxString& path : paths)
            m_queue.push_back(path);
        // Threads start with the first request: a window without inputs
        // costs none, and each starts its reader with its first file.
        while (m_threads.size() < m_threadCount)
            m_threads.emplace_back(&DurationReader::Work, this);
    }
    m_wake.notify_all();
}

void DurationReader::DropPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

size_t DurationReader::Outstanding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + m_reading;
}

void DurationReader::Work()
{
    // The reader is this thread's: it dies with the thread (PR_SET_PDEATHSIG
    // follows the thread that started it), and libavformat's readers that
    // are not thread-safe each run alone in it.
    ReaderProcess reader;
    for (;;)
    {
        wxString path;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // An idle reader is let go: it costs memory while nothing waits.
            if (m_queue.empty() && !m_quit)
                reader.Kill();
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
            if (m_quit)
                return;
            path = m_queue.front();
            m_queue.pop_front();
            ++m_reading;
        }
        DurationRead read;
        if (!ReadOne(reader, path, m_deadline, m_quitPipe[0], read))
            return;
        m_report(path, read);
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_reading;
    }
}

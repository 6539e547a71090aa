#ifndef QUORVID_MEDIADURATION_H
#define QUORVID_MEDIADURATION_H

// Media files' durations, read from their container headers by the media
// reader program (quorvid-reader, see readerprocess.h) rather than in this
// process: a file that crashes or stalls the reader costs only itself.
// DurationReader does this for many files at once, in several readers, so
// that the window never waits for a disk.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// How long one file's read may take before its reader is killed.
constexpr std::chrono::milliseconds kDurationDeadline{10000};

struct DurationRead
{
    // Negative when the file tells no duration, or none that is believable
    // (beyond kLongestBelievableSpan: broken headers).
    double seconds = -1;
    // Why the read itself failed (it took too long, or the reader died on
    // the file); empty when the file was read.
    wxString problem;
    // The reader died on this file.
    bool unreadable = false;
};

// "the reader was ended by signal 11 (SIGSEGV)", for ReaderProcess::TakeEnd's value.
wxString DescribeReaderEnd(int end);

// Seconds, as DurationRead holds them; reads through one reader, started
// for the call and killed after it.
double ReadMediaDuration(const wxString& path);
std::vector<DurationRead> ReadMediaDurations(const wxArrayString& paths,
                                             std::chrono::milliseconds deadline = kDurationDeadline);

class DurationReader
{
public:
    // Called on one of the reader's threads, once per requested path.
    using Report = std::function<void(const wxString& path, const DurationRead& read)>;

    // `readers` reader programs at most, started as work comes.
    explicit DurationReader(Report report, unsigned readers = 2,
                            std::chrono::milliseconds deadline = kDurationDeadline);
    // Kills the readers; waits for none of them.
    ~DurationReader();
    DurationReader(const DurationReader&) = delete;
    DurationReader& operator=(const DurationReader&) = delete;

    // Queues `paths` behind those already waiting.
    void Request(const wxArrayString& paths);
    // Forgets the paths not started yet.
    void DropPending();
    // Paths queued or being read.
    size_t Outstanding() const;

private:
    void Work();

    Report m_report;
    unsigned m_threadCount;
    std::chrono::milliseconds m_deadline;
    // Readable once the reader is going away: wakes the threads waiting
    // for an answer.
    int m_quitPipe[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<wxString> m_queue;
    size_t m_reading = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

#endif

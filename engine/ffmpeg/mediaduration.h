#ifndef QUORVID_MEDIADURATION_H
#define QUORVID_MEDIADURATION_H

// A media file's duration, read from its container header with libavformat
// (the streams are probed only when the header does not tell), and a
// reader that does this for many files on threads of its own, so that the
// window never waits for a disk.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Seconds; negative when the file cannot be read or tells no duration, or
// none that is believable (beyond kLongestBelievableSpan: broken headers).
double ReadMediaDuration(const wxString& path);

class DurationReader
{
public:
    // Called on one of the reader's threads, once per requested path.
    using Report = std::function<void(const wxString& path, double seconds)>;

    explicit DurationReader(Report report, unsigned threads = 2);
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
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<wxString> m_queue;
    size_t m_reading = 0;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

#endif

#ifndef QUORVID_READERPROCESS_H
#define QUORVID_READERPROCESS_H

// One media reader program (quorvid-reader) running as a child of ours, in
// a process group of its own, spoken to over a socket pair on its standard
// input and output. It is killed, never waited for: a reader stuck in a
// FIFO or on a dead disk cannot hold this process up.

#include <sys/types.h>

#include <chrono>
#include <string>

// The reader program: $QUORVID_READER when set (the tests name theirs),
// else quorvid-reader beside this executable (the build tree), else
// <prefix>/libexec/quorvid/quorvid-reader for <prefix>/bin/quorvid.
std::string ReaderProgramPath();

class ReaderProcess
{
public:
    enum class Outcome
    {
        Answered, // `answer` holds the reader's line
        TimedOut, // the deadline passed
        Ended,    // the reader closed its end or died: see EndReason()
        Woken     // `wake` became readable
    };

    ReaderProcess() = default;
    ~ReaderProcess() { Kill(); }
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // Starts the reader; false with `why` (in the system's words) when it
    // could not be.
    bool Start(const std::string& program, std::string& why);
    bool Running() const { return m_pid > 0; }
    // The reader's process id while it runs, else -1.
    pid_t Pid() const { return m_pid; }
    // Sends one request and waits for its answer until `deadline`, or
    // until `wake` (a descriptor, or -1) is readable.
    Outcome Ask(const std::string& request, std::chrono::steady_clock::time_point deadline, int wake,
                std::string& answer);
    // After Ended: how the reader ended, as a signal number (> 0), or an
    // exit status (<= 0, negated); the reader is gone afterwards.
    int TakeEnd();
    // Kills the reader's whole process group.
    void Kill();

private:
    bool Send(const std::string& request);

    pid_t m_pid = -1;
    int m_socket = -1;
    std::string m_pending; // bytes after the last answer's line break
};

#endif

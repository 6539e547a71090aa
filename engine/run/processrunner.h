#ifndef QUORVID_PROCESSRUNNER_H
#define QUORVID_PROCESSRUNNER_H

#include "engine/run/childexitpipe.h"
#include "engine/run/runresult.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <sys/types.h>

#include <memory>
#include <string>

class wxEventLoopSource;

// Told what a run prints, as it comes, and when it has ended.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    // Standard output and error together, raw bytes.
    virtual void OnRunOutput(const char* /*data*/, size_t /*size*/) {}
    // What the child wrote to its progress descriptor (Start with a
    // progressFd), raw bytes.
    virtual void OnRunProgress(const char* /*data*/, size_t /*size*/) {}
    // Once per started run, from the event loop, never from inside Start or
    // Stop. It may start the next run, but must not destroy the runner.
    // After Stop any end but a clean exit 0 is Stopped.
    virtual void OnRunEnded(const RunResult& result) = 0;
};

// Runs one program at a time without a shell and without ever waiting: the
// child's output and its end come through the event loop (any loop, modal
// ones included). The child leads its own process group, so Stop reaches
// whatever it started too.
class ProcessRunner : public wxEvtHandler, private ChildExitPipe::Watcher
{
public:
    ProcessRunner();
    // A child still running is killed with its group; one that cannot be
    // reaped at once (stuck in the kernel) is left to a reaper, never waited
    // for here.
    ~ProcessRunner() override;
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // Starts `arguments` (the first is the program, looked up on PATH) in
    // `workingFolder` (empty: ours), standard input from /dev/null. False,
    // with nothing reported later, when it could not be started; then
    // StartFailure() says why. The child dies with this program.
    // With `progressFd` >= 3 the child also gets a pipe of its own on that
    // descriptor, whose bytes go to the observer's OnRunProgress.
    bool Start(const wxArrayString& arguments, const wxString& workingFolder, RunObserver* observer,
               int progressFd = -1);
    // Asks the run to end: SIGINT to its group (ffmpeg then finishes its
    // output and exits 255), SIGTERM after a grace time or at a second
    // call, then SIGKILL. The end is reported once the whole group is gone.
    void Stop();
    // From Start until the end has been reported.
    bool IsRunning() const { return m_pid > 0 || m_endPending; }
    const RunResult& StartFailure() const { return m_startFailure; }
    pid_t GetPid() const { return m_pid; }

    // Looks whether the child has ended; the event loop calls it when the
    // child's pidfd, or the SIGCHLD pipe, says so.
    void CheckChild() override;

    // Watch children through SIGCHLD and a pipe even where the kernel has
    // pidfds, as on kernels before 5.3 (for tests of that path).
    static bool s_useSelfPipe;

    // Grace times of Stop, changeable for tests.
    int m_interruptGraceMs = 30000;
    int m_terminateGraceMs = 3000;
    // After the interrupt's grace, SIGKILL at once rather than SIGTERM
    // first: for a run whose output is thrown away when stopped.
    bool m_killAfterInterrupt = false;

private:
    class FdHandler;
    friend class FdHandler;

    // A descriptor the event loop watches, with the handler it calls.
    class FdWatch
    {
    public:
        FdWatch(ProcessRunner* runner, void (ProcessRunner::*ready)()) : m_runner(runner), m_ready(ready) {}
        ~FdWatch() { Close(); }
        FdWatch(const FdWatch&) = delete;
        FdWatch& operator=(const FdWatch&) = delete;

        // Takes `fd` and watches it.
        void Open(int fd);
        // Stops calling the runner at once; the source and the descriptor
        // go soon after (see RetireWatch in the .cpp).
        void Close();
        int Fd() const { return m_fd; }

    private:
        ProcessRunner* m_runner;
        void (ProcessRunner::*m_ready)();
        int m_fd = -1;
        wxEventLoopSource* m_source = nullptr;
        FdHandler* m_handler = nullptr;
    };

    void OnOutputReady();
    void OnProgressReady();
    // Watches a started child: its output, progress and end.
    void Follow(pid_t pid, int outputFd, int progressFd, RunObserver* observer, bool selfPipe);
    void Drain(size_t limit);
    void DrainProgress(size_t limit);
    void Ended(const RunResult& result);
    bool GroupAlive() const;
    void Escalate();
    void OnEscalateTimer(wxTimerEvent& event);
    void OnGroupTimer(wxTimerEvent& event);
    void Report();

    RunObserver* m_observer = nullptr;
    pid_t m_pid = 0;
    FdWatch m_output;    // standard output and error
    FdWatch m_progress;  // the progress pipe
    FdWatch m_exit;      // the child's pidfd
    wxTimer m_escalateTimer;
    wxTimer m_groupTimer;  // after Stop: until the rest of the group is gone
    bool m_reaped = false;
    bool m_endPending = false;
    bool m_inStart = false;
    int m_groupWaitMs = 0;
    bool m_stopRequested = false;
    bool m_terminateSent = false;
    bool m_killSent = false;
    RunResult m_result;
    RunResult m_startFailure;
    std::string m_buffer;
    // Lets a queued end report notice that its runner went away.
    std::shared_ptr<bool> m_alive;
};

#endif

#include "engine/run/processrunner.h"

#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/run/childexitpipe.h"
#include "engine/run/childspawn.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/utils.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const size_t kReadChunk = 65536;
const int kPipeSize = 1 << 20;
// Per wake-up, so a chatty run cannot starve the window. Output is read as
// it comes, so ffmpeg never waits on a full pipe; what is drawn of it is
// batched by whoever draws.
const size_t kMaxPerDrain = 1 << 20;
// What is still in the pipe when the child has ended is read up to this.
const size_t kMaxAfterExit = 8 << 20;
const int kGroupPollMs = 20;
// After SIGKILL to the group, members that still answer are zombies
// nobody reaps (a container without an init): they do nothing any more.
const int kGroupGiveUpMs = 1000;
}


bool ProcessRunner::s_useSelfPipe = false;

// Calls back into the runner when a watched descriptor is ready, until it
// is detached.
class ProcessRunner::FdHandler : public wxEventLoopSourceHandler
{
public:
    FdHandler(ProcessRunner* runner, void (ProcessRunner::*ready)()) : m_runner(runner), m_ready(ready) {}
    void OnReadWaiting() override { Call(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { Call(); }
    void Detach() { m_runner = nullptr; }

private:
    void Call()
    {
        if (m_runner)
            (m_runner->*m_ready)();
    }

    ProcessRunner* m_runner;
    void (ProcessRunner::*m_ready)();
};

namespace
{
// Watches that were closed, waiting to be deleted. wx's own dispatchers
// (epoll, select: a program without GTK's loop) go through a batch of ready
// descriptors holding raw pointers to their handlers, so a handler that
// ends a run must not delete the other watches of that run while the batch
// may still reach them. Their handlers are detached at once; the sources,
// handlers and descriptors go from a timer, after the batch. (GLib's loop
// would not mind, but nothing here depends on which loop runs.)
class WatchGraveyard : public wxEvtHandler
{
public:
    WatchGraveyard() : m_timer(this) { Bind(wxEVT_TIMER, &WatchGraveyard::OnTimer, this); }

    void Bury(wxEventLoopSource* source, wxEventLoopSourceHandler* handler, int fd)
    {
        m_dead.push_back({source, handler, fd});
        if (!m_timer.IsRunning())
            m_timer.StartOnce(1);
    }

private:
    struct Dead
    {
        wxEventLoopSource* source;
        wxEventLoopSourceHandler* handler;
        int fd;
    };

    void OnTimer(wxTimerEvent&)
    {
        std::vector<Dead> dead;
        dead.swap(m_dead);
        for (const Dead& watch : dead)
        {
            delete watch.source;
            delete watch.handler;
            if (watch.fd >= 0)
                close(watch.fd);
        }
    }

    wxTimer m_timer;
    std::vector<Dead> m_dead;
};

WatchGraveyard& Graveyard()
{
    // For the program's life: static objects are destroyed after wx.
    static WatchGraveyard* graveyard = new WatchGraveyard;
    return *graveyard;
}
}

void ProcessRunner::FdWatch::Open(int fd)
{
    Close();
    m_fd = fd;
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_handler = new FdHandler(m_runner, m_ready);
    m_source = wxEventLoopBase::AddSourceForFD(m_fd, m_handler, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
}

void ProcessRunner::FdWatch::Close()
{
    if (m_fd < 0)
        return;
    m_handler->Detach();
    Graveyard().Bury(m_source, m_handler, m_fd);
    m_fd = -1;
    m_source = nullptr;
    m_handler = nullptr;
}


ProcessRunner::ProcessRunner()
    : m_output(this, &ProcessRunner::OnOutputReady), m_progress(this, &ProcessRunner::OnProgressReady),
      m_exit(this, &ProcessRunner::CheckChild), m_escalateTimer(this), m_groupTimer(this),
      m_alive(std::make_shared<bool>(true))
{
    Bind(wxEVT_TIMER, &ProcessRunner::OnEscalateTimer, this, m_escalateTimer.GetId());
    Bind(wxEVT_TIMER, &ProcessRunner::OnGroupTimer, this, m_groupTimer.GetId());
}

ProcessRunner::~ProcessRunner()
{
    ChildExitPipe::Remove(this);
    if (m_pid > 0)
        kill(-m_pid, SIGKILL);  // nobody is left to hear of it: end it now
    if (m_pid > 0 && !m_reaped)
    {
        int status;
        pid_t got;
        while ((got = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR)
        {
        }
        if (got == 0)
            HandToReaper(m_pid);
    }
    m_output.Close();
    m_progress.Close();
    m_exit.Close();
    ChildExitPipe::Remove(this);
}

namespace
{
// The argument list as the bytes exec takes: the program found first, its
// name still the first argument as the user wrote it.
struct ArgumentBytes
{
    ArgumentBytes(const wxString& program, const wxArrayString& arguments)
    {
        buffers.emplace_back(program.fn_str());
        for (size_t i = 1; i < arguments.size(); ++i)
            buffers.emplace_back(arguments[i].fn_str());
        for (wxCharBuffer& buffer : buffers)
            argv.push_back(buffer.data());
        argv.push_back(nullptr);
    }

    std::vector<wxCharBuffer> buffers;
    std::vector<char*> argv;
};

// A run's pipes: standard output and error share one, standard input reads
// nothing, and progress has its own where the command asks for it. The ends
// still held are closed when it goes.
struct RunPipes
{
    int output[2] = {-1, -1};
    int progress[2] = {-1, -1};

    ~RunPipes()
    {
        for (int fd : {output[0], output[1], progress[0], progress[1]})
            if (fd >= 0)
                close(fd);
    }

    // 0, or the errno of the pipe that could not be made.
    int Open(int progressFd)
    {
        if (pipe2(output, O_CLOEXEC) != 0)
            return errno;
        // A bigger pipe than the default 64 KiB: a chatty ffmpeg runs on while
        // the window is busy drawing. Only a hint; the default still works.
        fcntl(output[0], F_SETPIPE_SZ, kPipeSize);
        if (progressFd >= 3 && pipe2(progress, O_CLOEXEC) != 0)
            return errno;
        return 0;
    }

    // The child's ends, once it has them.
    void CloseChildEnds()
    {
        for (int* fd : {&output[1], &progress[1]})
            if (*fd >= 0)
            {
                close(*fd);
                *fd = -1;
            }
    }

    // Hands a reading end over: it is closed here no more.
    static int Take(int& fd)
    {
        const int taken = fd;
        fd = -1;
        return taken;
    }
};
} // namespace

bool ProcessRunner::Start(const wxArrayString& arguments, const wxString& workingFolder, RunObserver* observer,
                          int progressFd)
{
    m_startFailure = RunResult::OutputNotPrepared(EBUSY, wxString());
    if (IsRunning() || arguments.empty())
        return false;
    wxString path;
    wxGetEnv("PATH", &path);
    const wxString program = FindExecutableOnPath(arguments[0], path);
    if (program.empty())
    {
        m_startFailure = RunResult::NotFound();
        return false;
    }
    const ArgumentBytes argv(program, arguments);

    const bool selfPipe = s_useSelfPipe;
    MakeChildrenWaitable();
    if (selfPipe && !ChildExitPipe::Watch())
    {
        m_startFailure = RunResult::OutputNotPrepared(errno, wxString());
        return false;
    }
    RunPipes pipes;
    if (const int error = pipes.Open(progressFd))
    {
        m_startFailure = RunResult::OutputNotPrepared(error, wxString());
        return false;
    }
    const wxCharBuffer folder = workingFolder.fn_str();
    SpawnPlan plan;
    plan.argv = argv.argv.data();
    plan.folder = workingFolder.empty() ? nullptr : folder.data();
    plan.outputFd = pipes.output[1];
    plan.progressFd = pipes.progress[1];
    plan.progressTarget = progressFd;
    pid_t pid = 0;
    bool execFailed = false;
    const int failed = SpawnChild(plan, pid, execFailed);
    pipes.CloseChildEnds();
    if (failed != 0)
    {
        m_startFailure = execFailed ? RunResult::NotStarted(failed)
                                    : RunResult::OutputNotPrepared(failed, workingFolder);
        return false;
    }
    Follow(pid, RunPipes::Take(pipes.output[0]), RunPipes::Take(pipes.progress[0]), observer, selfPipe);
    return true;
}

void ProcessRunner::Follow(pid_t pid, int outputFd, int progressFd, RunObserver* observer, bool selfPipe)
{
    // An end seen from here on, inside Start, is reported from the event loop.
    struct InStart
    {
        bool& flag;
        explicit InStart(bool& f) : flag(f) { flag = true; }
        ~InStart() { flag = false; }
    } inStart(m_inStart);
    m_pid = pid;
    m_observer = observer;
    m_reaped = false;
    m_endPending = false;
    m_stopRequested = false;
    m_terminateSent = false;
    m_killSent = false;
    m_result = RunResult();

    m_output.Open(outputFd);
    if (progressFd >= 0)
        m_progress.Open(progressFd);

    const int pidFd = selfPipe ? -1 : OpenPidFd(pid);
    if (pidFd >= 0)
    {
        m_exit.Open(pidFd);
    }
    else if (ChildExitPipe::Watch())
    {
        // No pidfd from this kernel: the SIGCHLD pipe tells instead.
        ChildExitPipe::Add(this);
    }
    else
    {
        // Without either no end could ever be seen; never wait for it.
        kill(-pid, SIGKILL);
        int status;
        if (waitpid(pid, &status, WNOHANG) == 0)
            HandToReaper(pid);
        m_reaped = true;
        Ended(RunResult::Lost());
        return;
    }
    // The child may have ended before anything above watched it.
    CheckChild();
}

void ProcessRunner::OnOutputReady()
{
    Drain(kMaxPerDrain);
}

void ProcessRunner::Drain(size_t limit)
{
    size_t total = 0;
    while (m_output.Fd() >= 0 && total < limit)
    {
        const size_t start = m_buffer.size();
        m_buffer.resize(start + kReadChunk);
        const ssize_t got = read(m_output.Fd(), &m_buffer[start], kReadChunk);
        m_buffer.resize(start + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got > 0)
        {
            total += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            m_output.Close();  // the output has ended; the process may go on
        break;
    }
    if (m_observer && !m_buffer.empty())
        m_observer->OnRunOutput(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void ProcessRunner::OnProgressReady()
{
    DrainProgress(kMaxPerDrain);
}

void ProcessRunner::DrainProgress(size_t limit)
{
    char chunk[4096];
    size_t total = 0;
    while (m_progress.Fd() >= 0 && total < limit)
    {
        const ssize_t got = read(m_progress.Fd(), chunk, sizeof chunk);
        if (got > 0)
        {
            total += static_cast<size_t>(got);
            if (m_observer)
                m_observer->OnRunProgress(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            m_progress.Close();
        break;
    }
}

void ProcessRunner::CheckChild()
{
    if (m_pid <= 0 || m_reaped)
        return;
    int status = 0;
    pid_t got;
    while ((got = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR)
    {
    }
    if (got == 0)
        return;  // still running
    m_reaped = true;
    m_exit.Close();
    ChildExitPipe::Remove(this);
    if (got < 0)
    {
        // Someone else reaped it (ECHILD): how it ended is lost. A failed
        // run, never a wait without end.
        Ended(RunResult::Lost());
        return;
    }
    // A run that finished cleanly keeps its output even when Stop came
    // too late; any other end after Stop is the Stop's.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || !m_stopRequested))
        Ended(RunResult::Exited(WEXITSTATUS(status)));
    else if (m_stopRequested)
        Ended(RunResult::Stopped());
    else
        Ended(RunResult::Signalled(WTERMSIG(status)));
}

void ProcessRunner::Ended(const RunResult& result)
{
    m_result = result;
    // What the child wrote before it ended is still shown; a grandchild
    // that keeps the pipe open does not hold the end back.
    Drain(kMaxAfterExit);
    m_output.Close();
    DrainProgress(kMaxAfterExit);
    m_progress.Close();
    if (m_stopRequested && GroupAlive())
    {
        // Stop means the whole group: the run ends when the last of it has.
        m_groupWaitMs = 0;
        m_groupTimer.Start(kGroupPollMs);
        return;
    }
    Report();
}

bool ProcessRunner::GroupAlive() const
{
    if (kill(-m_pid, 0) != 0)
        return false;
    // A member that has exited but was orphaned stays a zombie wherever
    // nobody reaps orphans (a container without an init): it still counts
    // for kill() but has nothing left to finish. Only a live member counts.
    DIR* proc = opendir("/proc");
    if (!proc)
        return true;
    bool alive = false;
    while (!alive)
    {
        const dirent* entry = readdir(proc);
        if (!entry)
            break;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[sizeof "/proc//stat" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[512];
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got <= 0)
            continue;
        text[got] = '\0';
        // "pid (comm) state ppid pgrp ...": the name may hold anything.
        const char* end = std::strrchr(text, ')');
        char state = 0;
        int parent = 0, group = 0;
        if (end && std::sscanf(end + 1, " %c %d %d", &state, &parent, &group) == 3)
            alive = group == m_pid && state != 'Z' && state != 'X';
    }
    closedir(proc);
    return alive;
}

void ProcessRunner::OnGroupTimer(wxTimerEvent&)
{
    if (m_killSent)
        m_groupWaitMs += kGroupPollMs;
    if (GroupAlive() && m_groupWaitMs < kGroupGiveUpMs)
        return;
    m_groupTimer.Stop();
    Report();
}

void ProcessRunner::Report()
{
    m_escalateTimer.Stop();
    m_groupTimer.Stop();
    m_pid = 0;
    const RunResult result = m_result;
    if (!m_inStart)
    {
        // Straight from the event that showed the end: the observer may
        // start the next run at once; nothing here is touched afterwards.
        if (m_observer)
            m_observer->OnRunEnded(result);
        return;
    }
    m_endPending = true;
    std::weak_ptr<bool> alive = m_alive;
    wxAppConsole::GetInstance()->CallAfter([this, alive, result] {
        if (!alive.lock())
            return;
        m_endPending = false;
        if (m_observer)
            m_observer->OnRunEnded(result);
    });
}

void ProcessRunner::Stop()
{
    if (m_pid <= 0)
        return;
    if (!m_stopRequested)
    {
        // ffmpeg finishes its output file and exits 255 on SIGINT.
        m_stopRequested = true;
        kill(-m_pid, SIGINT);
        m_escalateTimer.StartOnce(m_interruptGraceMs);
        return;
    }
    Escalate();
}

void ProcessRunner::Escalate()
{
    if (m_pid <= 0)
        return;
    if (!m_terminateSent && !m_killAfterInterrupt)
    {
        m_terminateSent = true;
        kill(-m_pid, SIGTERM);
        m_escalateTimer.StartOnce(m_terminateGraceMs);
        return;
    }
    m_killSent = true;
    kill(-m_pid, SIGKILL);
}

void ProcessRunner::OnEscalateTimer(wxTimerEvent&)
{
    Escalate();
}

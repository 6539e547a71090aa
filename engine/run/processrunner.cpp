#include "engine/run/processrunner.h"

#include "engine/ffmpeg/ffmpeglocator.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/utils.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

extern char** environ;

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

// The exit of a child without a pidfd: a SIGCHLD handler writes a byte into
// this pipe, whose reading end is watched by the event loop.
int g_childPipe[2] = {-1, -1};
struct sigaction g_previousChildAction;
std::set<ProcessRunner*> g_runners;
// Watched for as long as the program runs: never deleted, since wx's own
// dispatcher may be gone by the time static objects are destroyed.
wxEventLoopSource* g_childPipeSource = nullptr;

void OnChildSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (g_childPipe[1] >= 0)
    {
        const char byte = 0;
        if (write(g_childPipe[1], &byte, 1) < 0)
        {
            // The pipe is full: a wake-up is pending anyway.
        }
    }
    // Whoever handled SIGCHLD before us still hears of it.
    if (g_previousChildAction.sa_flags & SA_SIGINFO)
    {
        if (g_previousChildAction.sa_sigaction)
            g_previousChildAction.sa_sigaction(signal, info, context);
    }
    else if (g_previousChildAction.sa_handler != SIG_DFL && g_previousChildAction.sa_handler != SIG_IGN)
    {
        g_previousChildAction.sa_handler(signal);
    }
    errno = savedErrno;
}

// A SIGCHLD inherited as ignored (or with SA_NOCLDWAIT) makes the kernel
// reap our children itself, and waitpid could never say how they ended.
void MakeChildrenWaitable()
{
    struct sigaction current;
    if (sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    const bool ignored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
    if (!ignored && !(current.sa_flags & SA_NOCLDWAIT))
        return;
    struct sigaction fixed = current;
    if (ignored)
        fixed.sa_handler = SIG_DFL;
    fixed.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &fixed, nullptr);
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    if (ProcessRunner::s_useSelfPipe)
        return -1;
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

// What the child is to become, all prepared before it exists: between fork
// and exec only system calls run.
struct SpawnPlan
{
    char* const* argv = nullptr;
    const char* folder = nullptr;  // null: ours
    int outputFd = -1;             // becomes standard output and error
    int progressFd = -1;           // the pipe's end the child writes progress to
    int progressTarget = -1;       // the descriptor it gets there
};

// The kernel's form of struct sigaction (not glibc's).
struct KernelSigaction
{
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

// dup2 that also works when `from` is `to` already (it then only clears
// close-on-exec, which dup2 leaves set).
bool MoveFd(int from, int to)
{
    if (from == to)
        return fcntl(to, F_SETFD, 0) == 0;
    return dup2(from, to) == to;
}

// Starts the child with vfork, like posix_spawn does, so that it can ask
// for SIGKILL when we die (a parent-death signal), which posix_spawn has no
// way to set: a crashed or killed Quorvid never leaves its ffmpeg running.
// 0 and the child's pid, or the errno of what failed.
// `execFailed` tells whether the program itself was refused, rather than
// what was to be ready for it.
int SpawnChild(const SpawnPlan& plan, pid_t& pid, bool& execFailed)
{
    // No handler of ours may run in the child while it shares our memory.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    volatile int childError = 0;
    volatile bool childExecFailed = false;
    const pid_t child = vfork();
    if (child == 0)
    {
        // Straight to the kernel: a library's wrapper (a sanitizer's, say)
        // could note the change in memory the child shares with us.
        const KernelSigaction byDefault = {SIG_DFL, 0, nullptr, 0};
        for (int signal = 1; signal < NSIG; ++signal)
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, sizeof byDefault.mask);
        // Its own process group: Stop reaches the child and all it started.
        setpgid(0, 0);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        bool ok = nullFd >= 0 && MoveFd(nullFd, 0) && MoveFd(plan.outputFd, 1) && MoveFd(plan.outputFd, 2);
        if (ok && plan.progressFd >= 0)
            ok = MoveFd(plan.progressFd, plan.progressTarget);
        if (!ok)
        {
            childError = errno;
            _exit(127);
        }
        // Nothing else of ours leaks into the child.
        const unsigned firstClosed = plan.progressFd >= 0 ? unsigned(plan.progressTarget) + 1 : 3;
        if (plan.progressFd >= 0 && plan.progressTarget > 3)
            syscall(SYS_close_range, 3u, unsigned(plan.progressTarget) - 1, 0u);
        syscall(SYS_close_range, firstClosed, ~0u, 0u);
        if (plan.folder && chdir(plan.folder) != 0)
        {
            childError = errno;
            _exit(127);
        }
        const uint64_t none = 0;
        syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
        execve(plan.argv[0], plan.argv, environ);
        childError = errno;
        childExecFailed = true;
        _exit(127);
    }
    const int forkError = child < 0 ? errno : 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;
    execFailed = childExecFailed;
    if (childError != 0)
    {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        return childError;
    }
    pid = child;
    return 0;
}

// Children that could not be reaped when their runner went (stuck in the
// kernel, as on a hung network mount) are waited for here, for the
// program's life, so that no exit or destructor ever waits on one.
void HandToReaper(pid_t pid)
{
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}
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

namespace
{
// Wakes every runner without a pidfd when some child has changed state.
class ChildPipeHandler : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override
    {
        char bytes[64];
        while (read(g_childPipe[0], bytes, sizeof bytes) > 0)
        {
        }
        // A runner may end and leave the set while it is asked.
        const std::set<ProcessRunner*> runners = g_runners;
        for (ProcessRunner* runner : runners)
            if (g_runners.count(runner))
                runner->CheckChild();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};
ChildPipeHandler g_childPipeHandler;

// Our handler on SIGCHLD, put back if someone replaced it (or the program
// inherited SIGCHLD ignored and something reset it).
void InstallChildHandler()
{
    struct sigaction current;
    sigaction(SIGCHLD, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnChildSignal)
        return;
    struct sigaction action = {};
    action.sa_sigaction = OnChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, &g_previousChildAction);
    // Nothing to chain to when it was ignored: the default is what waitpid needs.
    if (!(g_previousChildAction.sa_flags & SA_SIGINFO) && g_previousChildAction.sa_handler == SIG_IGN)
        g_previousChildAction.sa_handler = SIG_DFL;
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
}

bool WatchChildrenThroughPipe()
{
    if (g_childPipe[0] < 0 && pipe2(g_childPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!g_childPipeSource)
        g_childPipeSource = wxEventLoopBase::AddSourceForFD(g_childPipe[0], &g_childPipeHandler,
                                                            wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
    InstallChildHandler();
    return true;
}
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
    g_runners.erase(this);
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
    g_runners.erase(this);
}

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

    // The program found is the one started; its name stays the first argument.
    std::vector<wxCharBuffer> buffers;
    buffers.emplace_back(program.fn_str());
    for (size_t i = 1; i < arguments.size(); ++i)
        buffers.emplace_back(arguments[i].fn_str());
    std::vector<char*> argv;
    for (wxCharBuffer& buffer : buffers)
        argv.push_back(buffer.data());
    argv.push_back(nullptr);

    const bool selfPipe = s_useSelfPipe;
    MakeChildrenWaitable();
    if (selfPipe && !WatchChildrenThroughPipe())
    {
        m_startFailure = RunResult::OutputNotPrepared(errno, wxString());
        return false;
    }

    // Standard output and error share one pipe; standard input reads nothing.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
    {
        m_startFailure = RunResult::OutputNotPrepared(errno, wxString());
        return false;
    }
    // A bigger pipe than the default 64 KiB: a chatty ffmpeg runs on while
    // the window is busy drawing. Only a hint; the default still works.
    fcntl(fds[0], F_SETPIPE_SZ, kPipeSize);
    int progress[2] = {-1, -1};
    if (progressFd >= 3 && pipe2(progress, O_CLOEXEC) != 0)
    {
        m_startFailure = RunResult::OutputNotPrepared(errno, wxString());
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    const wxCharBuffer folder = workingFolder.fn_str();
    SpawnPlan plan;
    plan.argv = argv.data();
    plan.folder = workingFolder.empty() ? nullptr : folder.data();
    plan.outputFd = fds[1];
    plan.progressFd = progress[1];
    plan.progressTarget = progressFd;
    pid_t pid = 0;
    bool execFailed = false;
    const int failed = SpawnChild(plan, pid, execFailed);
    close(fds[1]);
    if (progress[1] >= 0)
        close(progress[1]);
    if (failed != 0)
    {
        m_startFailure = execFailed ? RunResult::NotStarted(failed)
                                    : RunResult::OutputNotPrepared(failed, workingFolder);
        close(fds[0]);
        if (progress[0] >= 0)
            close(progress[0]);
        return false;
    }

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

    m_output.Open(fds[0]);
    if (progress[0] >= 0)
        m_progress.Open(progress[0]);

    const int pidFd = selfPipe ? -1 : OpenPidFd(pid);
    if (pidFd >= 0)
    {
        m_exit.Open(pidFd);
    }
    else
    {
        // No pidfd from this kernel: the SIGCHLD pipe tells instead.
        if (!WatchChildrenThroughPipe())
        {
            // Without either no end could ever be seen; never wait for it.
            kill(-pid, SIGKILL);
            int status;
            if (waitpid(pid, &status, WNOHANG) == 0)
                HandToReaper(pid);
            m_reaped = true;
            Ended(RunResult::Lost());
            return true;
        }
        g_runners.insert(this);
    }
    // The child may have ended before anything above watched it.
    CheckChild();
    return true;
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
    g_runners.erase(this);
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

#include "app/ffmpegrunner.h"

#include "app/consolewindow.h"
#include "app/core/ffmpegcommand.h"
#include "app/core/ffmpeglocator.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace
{
const int kDrainIntervalMs = 50;
// Between the end of the output and the process becoming waitable.
const int kReapIntervalMs = 2;
const int kInterruptGraceMs = 5000;  // after SIGINT, before SIGTERM
const int kTerminateGraceMs = 3000;  // after SIGTERM, before SIGKILL

// One started process, waited for in a nested event loop. It is started
// with posix_spawn rather than fork: copying the page tables of a GUI
// process, and the copy-on-write faults after it, cost more per run than
// a short ffmpeg run can hide.
class RunSession : public wxEvtHandler, public wxEventLoopSourceHandler
{
public:
    explicit RunSession(ConsoleWindow* console)
        : m_console(console), m_drainTimer(this), m_escalateTimer(this)
    {
        Bind(wxEVT_TIMER, &RunSession::OnDrainTimer, this, m_drainTimer.GetId());
        Bind(wxEVT_TIMER, &RunSession::OnEscalateTimer, this, m_escalateTimer.GetId());
    }

    ~RunSession() override
    {
        delete m_source;
        if (m_fd >= 0)
            close(m_fd);
    }

    int Run(std::vector<const char*>& argv)
    {
        if (!Start(argv))
            return kRunNotStarted;
        if (m_console)
            m_console->SetInterruptHandler([this] { Interrupt(); });
        m_loop.reset(new wxGUIEventLoop);
        m_source = m_loop->AddSourceForFD(m_fd, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
        m_drainTimer.Start(kDrainIntervalMs);
        if (!m_ended)
            m_loop->Run();
        m_drainTimer.Stop();
        m_escalateTimer.Stop();
        Drain();
        if (m_console)
            m_console->SetInterruptHandler(nullptr);
        return ExitStatus();
    }

    void OnReadWaiting() override { Drain(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { Drain(); }

private:
    // Standard output and error share one pipe; standard input reads nothing.
    bool Start(std::vector<const char*>& argv)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        // Nothing else of ours leaks into the child.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv.data()), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (failed != 0)
        {
            close(fds[0]);
            return false;
        }
        m_pid = pid;
        m_fd = fds[0];
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // True once the process has ended and been reaped.
    bool Reap()
    {
        if (m_ended)
            return true;
        int status = 0;
        const pid_t got = waitpid(m_pid, &status, WNOHANG);
        if (got != m_pid)
            return false;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        m_ended = true;
        if (m_loop && m_loop->IsRunning())
            m_loop->ScheduleExit();
        return true;
    }

    // A death by signal comes as minus the signal's number: after the user
    // asked to stop, that is an interrupted run like ffmpeg's own exit 255.
    int ExitStatus() const
    {
        if (m_interruptRequested && m_status < 0)
            return kRunInterrupted;
        return m_status & 0xFF;
    }

    void Interrupt()
    {
        if (m_ended)
            return;
        if (!m_interruptRequested)
        {
            // ffmpeg finishes its output file and exits 255 on SIGINT.
            m_interruptRequested = true;
            kill(m_pid, SIGINT);
            m_escalateTimer.StartOnce(kInterruptGraceMs);
        }
        else
        {
            Escalate();
        }
    }

    void Escalate()
    {
        if (m_ended)
            return;
        if (!m_terminateSent)
        {
            m_terminateSent = true;
            kill(m_pid, SIGTERM);
            m_escalateTimer.StartOnce(kTerminateGraceMs);
        }
        else
        {
            kill(m_pid, SIGKILL);
        }
    }

    void OnEscalateTimer(wxTimerEvent&) { Escalate(); }
    void OnDrainTimer(wxTimerEvent&)
    {
        Drain();
        Reap();
    }

    // Reads what the pipes hold without ever waiting, at most a bounded
    // amount per call so a chatty run cannot starve the window; the console
    // gets it in one piece.
    void Drain()
    {
        const size_t kMaxPerDrain = 1 << 20;
        size_t total = 0;
        while (m_fd >= 0 && total < kMaxPerDrain)
        {
            const size_t start = m_buffer.size();
            m_buffer.resize(start + 16384);
            const ssize_t got = read(m_fd, &m_buffer[start], 16384);
            m_buffer.resize(start + (got > 0 ? static_cast<size_t>(got) : 0));
            if (got > 0)
            {
                total += static_cast<size_t>(got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0)
            {
                // The output has ended: the process is ending too.
                delete m_source;
                m_source = nullptr;
                close(m_fd);
                m_fd = -1;
                if (!Reap())
                    m_drainTimer.Start(kReapIntervalMs);
            }
            break;
        }
        if (m_console && !m_buffer.empty())
            m_console->AppendOutput(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

    // The window goes with the run, but never let a stale pointer be used.
    wxWeakRef<ConsoleWindow> m_console;
    std::string m_buffer;
    wxTimer m_drainTimer;
    wxTimer m_escalateTimer;
    std::unique_ptr<wxGUIEventLoop> m_loop;
    wxEventLoopSource* m_source = nullptr;
    int m_fd = -1;
    int m_pid = 0;
    int m_status = -1;
    bool m_ended = false;
    bool m_interruptRequested = false;
    bool m_terminateSent = false;
};

}

int RunProgramToEnd(const wxArrayString& arguments, bool showConsole, const wxString& commandLine)
{
    if (arguments.empty())
        return kRunNotStarted;
    wxString path;
    wxGetEnv("PATH", &path);
    const wxString program = FindExecutableOnPath(arguments[0], path);
    if (program.empty())
        return kRunNotStarted;

    // The program found is the one started; its name stays the first argument.
    // Owned copies: fn_str() only points into the string's own cache.
    std::vector<wxCharBuffer> buffers;
    buffers.emplace_back(program.fn_str());
    for (size_t i = 1; i < arguments.size(); ++i)
        buffers.emplace_back(arguments[i].fn_str());
    std::vector<const char*> argv;
    for (const wxCharBuffer& buffer : buffers)
        argv.push_back(buffer.data());
    argv.push_back(nullptr);

    wxWeakRef<ConsoleWindow> console;
    if (showConsole)
    {
        wxString title = commandLine;
        if (title.empty())
            for (size_t i = 0; i < arguments.size(); ++i)
                title += (i > 0 ? " " : "") + QuoteShellWord(arguments[i]);
        console = new ConsoleWindow(title);
    }
    int result;
    {
        // The console stays usable: it is how the user stops the run.
        wxWindowDisabler disabler(console.get());
        RunSession session(console.get());
        result = session.Run(argv);
    }
    if (console)
        console->Destroy();
    return result;
}

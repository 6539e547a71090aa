#include "app/ffmpegrunner.h"

#include "app/consolewindow.h"
#include "app/core/ffmpegcommand.h"
#include "app/core/ffmpeglocator.h"

#include <wx/evtloop.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const int kDrainIntervalMs = 50;
const int kInterruptGraceMs = 5000;  // after SIGINT, before SIGTERM
const int kTerminateGraceMs = 3000;  // after SIGTERM, before SIGKILL

// One started process, waited for in a nested event loop.
class RunSession : public wxProcess
{
public:
    explicit RunSession(ConsoleWindow* console)
        : m_console(console), m_drainTimer(this), m_escalateTimer(this)
    {
        Redirect();
        Bind(wxEVT_TIMER, &RunSession::OnDrainTimer, this, m_drainTimer.GetId());
        Bind(wxEVT_TIMER, &RunSession::OnEscalateTimer, this, m_escalateTimer.GetId());
    }

    int Run(std::vector<const char*>& argv)
    {
        const long pid = wxExecute(argv.data(), wxEXEC_ASYNC, this);
        if (pid <= 0)
            return kRunNotStarted;
        m_pid = static_cast<int>(pid);
        // Nothing is ever written to ffmpeg's standard input.
        CloseOutput();
        if (m_console)
            m_console->SetInterruptHandler([this] { Interrupt(); });
        m_drainTimer.Start(kDrainIntervalMs);
        if (!m_ended)
        {
            m_loop.reset(new wxGUIEventLoop);
            m_loop->Run();
        }
        m_drainTimer.Stop();
        m_escalateTimer.Stop();
        Drain();
        if (m_console)
            m_console->SetInterruptHandler(nullptr);
        return ExitStatus();
    }

    void OnTerminate(int, int status) override
    {
        m_status = status;
        m_ended = true;
        if (m_loop && m_loop->IsRunning())
            m_loop->ScheduleExit();
    }

private:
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
            wxProcess::Kill(m_pid, wxSIGINT);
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
            wxProcess::Kill(m_pid, wxSIGTERM);
            m_escalateTimer.StartOnce(kTerminateGraceMs);
        }
        else
        {
            wxProcess::Kill(m_pid, wxSIGKILL);
        }
    }

    void OnEscalateTimer(wxTimerEvent&) { Escalate(); }
    void OnDrainTimer(wxTimerEvent&) { Drain(); }

    // Reads what the pipes hold without ever waiting, at most a bounded
    // amount per call so a chatty run cannot starve the window; the console
    // gets it in one piece.
    void Drain()
    {
        const size_t kMaxPerDrain = 1 << 20;
        size_t total = 0;
        for (wxInputStream* stream : {GetErrorStream(), GetInputStream()})
        {
            while (stream && total < kMaxPerDrain && stream->CanRead())
            {
                const size_t start = m_buffer.size();
                m_buffer.resize(start + 16384);
                stream->Read(&m_buffer[start], 16384);
                m_buffer.resize(start + stream->LastRead());
                if (stream->LastRead() == 0)
                    break;
                total += stream->LastRead();
            }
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

#include "app/ffmpegrunner.h"

#include "app/consolewindow.h"
#include "app/core/ffmpeglocator.h"

#include <wx/evtloop.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>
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
        DrainAll();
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
    // wx reports the status as a signed char: -1 is an exit code of 255, and
    // a death by signal comes as minus the signal's number.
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
    void OnDrainTimer(wxTimerEvent&) { DrainAvailable(); }

    void Pass(const char* data, size_t size)
    {
        if (m_console && size > 0)
            m_console->AppendOutput(data, size);
    }

    void DrainStream(wxInputStream* stream, bool toEnd)
    {
        if (!stream)
            return;
        char buffer[16384];
        while (toEnd ? !stream->Eof() : stream->CanRead())
        {
            stream->Read(buffer, sizeof buffer);
            const size_t got = stream->LastRead();
            if (got == 0)
                break;
            Pass(buffer, got);
        }
    }

    void DrainAvailable()
    {
        DrainStream(GetErrorStream(), false);
        DrainStream(GetInputStream(), false);
    }

    // After the process has ended its pipes hold only what is left to read.
    void DrainAll()
    {
        DrainStream(GetErrorStream(), true);
        DrainStream(GetInputStream(), true);
    }

    ConsoleWindow* m_console;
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

int RunProgramToEnd(const wxArrayString& arguments, bool showConsole)
{
    if (arguments.empty())
        return kRunNotStarted;
    wxString path;
    wxGetEnv("PATH", &path);
    const wxString program = FindExecutableOnPath(arguments[0], path);
    if (program.empty())
        return kRunNotStarted;

    // The program found is the one started; its name stays the first argument.
    std::vector<wxScopedCharBuffer> buffers;
    buffers.push_back(program.fn_str());
    for (size_t i = 1; i < arguments.size(); ++i)
        buffers.push_back(arguments[i].fn_str());
    std::vector<const char*> argv;
    for (const wxScopedCharBuffer& buffer : buffers)
        argv.push_back(buffer.data());
    argv.push_back(nullptr);

    ConsoleWindow* console = showConsole ? new ConsoleWindow(arguments) : nullptr;
    int result;
    {
        wxWindowDisabler disabler(console);
        RunSession session(console);
        result = session.Run(argv);
    }
    if (console)
        console->Destroy();
    return result;
}

#include "app/jobrun.h"

#include "app/consolewindow.h"
#include "app/mainapp.h"
#include "app/mainframe.h"
#include "common/kwxfilecommon.h"

#include <wx/log.h>
#include <wx/utils.h>

JobHost::Answer FrameJobHost::AskOverwrite(const wxString& outputPath, bool offerAll)
{
    // The prompt is shown with the normal cursor.
    wxEndBusyCursor();
    bool forAll = false;
    const int answer = ksFileCommon::AskOverwrite(&m_frame, outputPath, offerAll ? &forAll : nullptr, offerAll, true);
    wxBeginBusyCursor(&wxGetApp().m_busyCursor);
    if (answer == wxID_YES)
        return forAll ? ReplaceAll : Replace;
    if (answer == wxID_DUPLICATE)
        return KeepAll;
    return Decline;
}

void FrameJobHost::ShowStatus(const wxString& text)
{
    wxLogStatus("%s", text);
}

void FrameJobHost::ReportError(const wxString& text)
{
    wxLogError("%s", text);
}

void FrameJobHost::Notify(const wxString& message)
{
    m_frame.DoNotify(message, wxICON_INFORMATION, 5);
}

RunSink::~RunSink()
{
    CloseConsole();
}

void RunSink::Take(const JobStep& step, JobDriver& driver)
{
    m_driver = &driver;
    m_step = step;
    if (!m_runner.Start(step.command.Arguments(), step.workingFolder, this))
    {
        StepEnded(kRunNotStarted);
        return;
    }
    // Its output arrives from the event loop, so the window is there first.
    if (m_showConsole)
    {
        m_console = new ConsoleWindow(step.command.ScriptLine());
        m_console->SetInterruptHandler([this] { m_runner.Stop(); });
    }
}

void RunSink::OnRunOutput(const char* data, size_t size)
{
    if (m_console)
        m_console->AppendOutput(data, size);
}

void RunSink::OnRunEnded(int result)
{
    StepEnded(result);
}

void RunSink::CloseConsole()
{
    if (!m_console)
        return;
    m_console->SetInterruptHandler(nullptr);
    m_console->Destroy();
    m_console = nullptr;
}

void RunSink::StepEnded(int result)
{
    CloseConsole();
    m_host.ShowStatus(wxEmptyString);
    m_driver->StepDone(m_step, result);
}

JobRun::JobRun(MainFrame& frame, const JobSettings& settings, EndedHandler ended)
    : m_host(frame), m_sink(!settings.hideConsole, m_host), m_job(MakeJob(settings, JobMode::Run, m_host)),
      m_driver(*m_job, m_sink, [this](int result) { OnEnded(result); }), m_ended(std::move(ended))
{
}

JobRun::~JobRun()
{
    ReleaseWindow();
}

void JobRun::Start()
{
    // The window stays disabled for the whole job, not just while each
    // ffmpeg runs; it keeps repainting, and a console's Stop keeps working.
    m_disabler.reset(new wxWindowDisabler);
    // Errors and warnings wait for the end of the job: a box opened now
    // would only keep the job from going on.
    wxLog::Suspend();
    m_logSuspended = true;
    m_driver.Start();
}

void JobRun::Cancel()
{
    m_host.Cancel();
    m_sink.Stop();
}

void JobRun::ReleaseWindow()
{
    m_disabler.reset();
    if (m_logSuspended)
    {
        m_logSuspended = false;
        wxLog::Resume();
    }
}

void JobRun::OnEnded(int result)
{
    ReleaseWindow();
    if (m_ended)
        m_ended(result, m_job->Processed(), m_job->Failed(), m_job->InputCount());
}

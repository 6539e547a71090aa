#include "ui/mainwindow/jobrun.h"

#include "engine/run/keepawake.h"
#include "ui/widgets/jobconsole.h"
#include "ui/app/identity.h"
#include "ui/mainwindow/jobwindow.h"
#include "ui/widgets/progresspanel.h"
#include "ui/desktop/sleepinhibitor.h"
#include "ui/widgets/overwriteprompt.h"

#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

JobHost::Answer FrameJobHost::AskOverwrite(const wxString& outputPath, bool offerAll)
{
    // The prompt is shown with the normal cursor.
    wxEndBusyCursor();
    bool forAll = false;
    const int answer =
        OverwritePrompt::AskOverwrite(m_frame.AsWindow(), outputPath, offerAll ? &forAll : nullptr, offerAll, true, offerAll);
    wxBeginBusyCursor(&AppIdentity::Current().m_busyCursor);
    if (answer == wxID_YES)
        return forAll ? ReplaceAll : Replace;
    if (answer == wxID_IGNORE)
        return forAll ? SkipAll : Skip;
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
    // Per-file notifications only: the job's end is told by the JobRun.
    if (!m_limiter.Allow(SteadySeconds()))
        return;
    if (!m_deferNotifications)
    {
        m_frame.DoNotify(message, wxICON_INFORMATION, 5);
        return;
    }
    // Sent once the next run has started: nothing between two runs waits
    // on the session bus. In order, and before the job's end is told.
    m_waitingNotifications.push_back(message);
    if (m_waitingNotifications.size() > 1)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_frame.AsWindow()->CallAfter([this, alive] {
        if (alive.lock())
            FlushNotifications();
    });
}

void FrameJobHost::FlushNotifications()
{
    std::vector<wxString> waiting;
    waiting.swap(m_waitingNotifications);
    for (const wxString& message : waiting)
        m_frame.DoNotify(message, wxICON_INFORMATION, 5);
}

JobRun::JobRun(JobWindow& frame, ProgressPanel* panel, const JobSettings& settings, EndedHandler ended)
    : m_frame(frame), m_panel(panel), m_host(frame, true),
      m_console(settings.hideConsole ? nullptr : new JobConsole(frame.AsWindow(), "ffmpeg")),
      m_session(settings, m_host, [this](JobEnding ending) { OnEnded(ending); }), m_ended(std::move(ended)),
      m_awakeReason(InhibitReason(settings.kind, settings.inputs.size()))
{
    m_session.AddListener(this);
    if (m_panel)
    {
        m_session.AddListener(m_panel);
        m_panel->SetStopHandler([this](bool force) { Cancel(force); });
    }
    if (m_console)
    {
        m_session.AddListener(m_console.get());
        // A second request forces the end.
        m_console->SetStopHandler([this] { Cancel(m_session.WasStopped()); });
    }
}

JobRun::~JobRun()
{
    if (m_panel)
    {
        m_panel->SetStopHandler(nullptr);
        m_panel->Finish();
    }
    if (m_console)
        m_console->SetStopHandler(nullptr);
    ReleaseWindow();
}

void JobRun::Start()
{
    // The settings stay disabled for the whole job, not just while each
    // ffmpeg runs; the window keeps moving and repainting, and its Stop,
    // like the console's, keeps working.
    m_disabler.reset(new wxWindowDisabler(m_frame.AsWindow()));
    m_frame.EnableSettings(false);
    if (m_panel)
        m_panel->Start(&m_session.Estimator(), SteadySeconds);
    // Errors and warnings wait for the end of the job: a box opened now
    // would only keep the job from going on.
    wxLog::Suspend();
    m_logSuspended = true;
    m_session.Start();
}

void JobRun::Cancel(bool force)
{
    m_session.Stop(force);
}

void JobRun::ReleaseWindow()
{
    if (!m_disabler)
        return;
    m_disabler.reset();
    m_frame.EnableSettings(true);
    if (m_logSuspended)
    {
        m_logSuspended = false;
        wxLog::Resume();
    }
}

void JobRun::RunBegan(const RunBegin& begin)
{
    // Not while the job only asks its questions: from the first run on.
    if (!m_awake)
        m_awake.reset(new SleepInhibitor(m_frame.AsWindow(), m_awakeReason));
    if (m_rows)
    {
        m_rows->StepStarted(begin.step);
        m_rowsChanged();
    }
}

void JobRun::RunEnded(const RunFinish& finish)
{
    if (!m_rows)
        return;
    m_rows->StepEnded(finish.step, finish.outcome, finish.reason, finish.output, finish.check);
    m_rowsChanged();
}

void JobRun::RunChecking(size_t step)
{
    if (!m_rows)
        return;
    m_rows->StepChecking(step);
    m_rowsChanged();
}

void JobRun::StepKept(size_t step)
{
    if (!m_rows)
        return;
    m_rows->StepSkipped(step);
    m_rowsChanged();
}

void JobRun::OnEnded(JobEnding ending)
{
    // The computer may sleep again as soon as the work is over.
    m_awake.reset();
    m_host.FlushNotifications();
    if (m_panel)
    {
        m_panel->SetStopHandler(nullptr);
        m_panel->Finish();
        m_session.RemoveListener(m_panel);
    }
    if (m_console)
    {
        m_session.RemoveListener(m_console.get());
        m_console->SetStopHandler(nullptr);
        m_console->JobEnded();  // closes it when every run succeeded
    }
    ReleaseWindow();
    if (m_ended)
        m_ended(*this, ending);
}

void JobRun::TrackRows(BatchRows& rows, std::function<void()> changed)
{
    m_rows = &rows;
    m_rowsChanged = std::move(changed);
}

// Starting a job: Execute and Run failed again, the job's runs followed in
// the list's rows, and the job let go of when it ends or the program does.
#include "ui/mainwindow/jobcontroller.h"

#include "ui/app/identity.h"
#include "ui/desktop/dockprogress.h"
#include "ui/desktop/foldershower.h"
#include "ui/desktop/notifier.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/jobrun.h"
#include "ui/mainwindow/outputfolderpanel.h"
#include "ui/desktop/sessionactions.h"
#include "ui/widgets/focuskeeper.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/window.h>

JobController::JobController(Window& window, InputFilesPanel& inputs, OutputFolderPanel& output,
                             ExecutionPanel& execution)
    : m_window(window), m_inputs(inputs), m_output(output), m_execution(execution)
{
    m_rowTimer.SetOwner(window.AsWindow());
    window.AsWindow()->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnRowTimer(); }, m_rowTimer.GetId());
    m_inputs.SetBatchRows(&m_batchRows);
}

JobController::~JobController()
{
    // Nothing follows a job once the window has gone.
    CancelWhenDone();
    // A job still running ends with the window: no further step, and its
    // ffmpeg and whatever that started are stopped.
    if (m_job)
        m_job->Cancel();
    m_job.reset();
}

void JobController::SetUpNotifications(const wxString& appName)
{
    m_notifier.reset(new Notifier(m_window.AsWindow(), appName));
}

void JobController::ReleaseNotifications()
{
    m_notifier.reset();
}

// Every notification of the program goes through here.
void JobController::DoNotify(wxString message, int flags, int timeout)
{
    if (m_notifier)
        m_notifier->Show(message, flags, timeout);
}

bool JobController::IsRunning() const
{
    return m_job && m_job->IsRunning();
}

bool JobController::OutputFolderExists() const
{
    if (wxDirExists(m_output.Folder()))
        return true;
    wxLogStatus(_("Output folder does not exist."));
    wxLogError(_("Output folder does not exist:\n%s\n"), m_output.Folder());
    return false;
}

void JobController::Execute()
{
    if (IsRunning())
        return;
    // A new job: whatever was to follow the last one does not.
    CancelWhenDone();
    // The window is disabled while the job runs: the focus comes back when it ends.
    auto keepFocus = std::make_unique<FocusKeeper>(m_execution.FocusAfterExecute());
    m_window.AsWindow()->TransferDataFromWindow();
    wxLogStatus(wxEmptyString);
    wxBeginBusyCursor(&AppIdentity::Current().m_busyCursor);

    if (!OutputFolderExists())
    {
        wxEndBusyCursor();
        return;
    }

    m_jobFocus = std::move(keepFocus);
    StartJob(m_window.CaptureJobSettings(), false);
}

void JobController::RunFailedAgain()
{
    if (IsRunning())
        return;
    const wxArrayString failed = m_batchRows.FailedInputs();
    if (failed.empty())
        return;
    m_window.AsWindow()->TransferDataFromWindow();
    if (!OutputFolderExists())
        return;
    JobSettings settings = m_window.CaptureJobSettings();
    // A join's failure is the whole join's: it runs again over every row.
    if (settings.kind != JobKind::Join)
        settings.inputs = failed;
    wxBeginBusyCursor(&AppIdentity::Current().m_busyCursor);
    m_jobFocus = std::make_unique<FocusKeeper>(m_execution.FocusAfterExecute());
    StartJob(settings, settings.kind != JobKind::Join);
}

void JobController::StartJob(const JobSettings& settings, bool retry)
{
    if (!m_jobFocus)
        m_jobFocus = std::make_unique<FocusKeeper>(m_execution.FocusAfterExecute());
    // The job goes on from the event loop; OnJobEnded finishes it.
    ProgressPanel* progress = m_window.ShowProgressPanel(true);
    // The last job goes before the new one is built: its clean-up would
    // undo what the new one sets up (the Stop handlers).
    m_job.reset();
    m_job.reset(new JobRun(*this, progress, settings,
                           [this](const JobRun& run, JobEnding ending) { OnJobEnded(run, ending); }));
    // Each row shows its file's state from now on, running ones their
    // percentage four times a second.
    if (retry)
        m_batchRows.BeginRetry(settings.inputs);
    else
        m_batchRows.Begin(settings.inputs, settings.kind == JobKind::Join);
    ShowRowChanges();
    m_job->TrackRows(m_batchRows, [this] { ShowRowChanges(); });
    std::vector<double> durations;
    for (const wxString& input : settings.inputs)
        durations.push_back(m_inputs.DurationOf(input));
    m_job->SetKnownDurations(durations);
    m_rowTimer.Start(250);
    m_job->Start();
}

void JobController::StopForExit(bool force)
{
    CancelWhenDone();
    if (m_job && m_job->IsRunning())
        m_job->Cancel(force);
}

bool JobController::IsWindingDown() const
{
    // A job waiting at a question runs no ffmpeg: nothing to wait for.
    return m_job && m_job->IsRunning() && m_job->Session().RunsInFlight() > 0;
}

void JobController::ReleaseJob()
{
    m_job.reset();
}

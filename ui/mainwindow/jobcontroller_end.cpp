// A job's end as the user hears of it: the rows' last states, the heading
// and summary, the notification, and what is to follow.
#include "ui/mainwindow/jobcontroller.h"

#include "engine/job/joboutcome.h"
#include "engine/job/jobsummary.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/jobrun.h"
#include "ui/widgets/focuskeeper.h"

#include <wx/log.h>
#include <wx/utils.h>
#include <wx/window.h>

void JobController::OnJobEnded(const JobRun& run, JobEnding ending)
{
    m_rowTimer.Stop();
    const RunSession& session = run.Session();
    // Terminated: stopped, or the user declined to go on at a question.
    m_batchRows.End(session.WasStopped() || ending == JobEnding::Terminated);
    ShowRowChanges();
    const int processed = session.Processed();
    const int failed = session.Failed();
    const JobOutcome outcome = session.Outcome(ending);
    const WhenDoneAction whenDone = ChosenWhenDone();
    const bool countdown = ActionFollows(whenDone, outcome, processed, failed);
    // A refused job has said why in the status bar already.
    if (ending != JobEnding::Refused)
        ReportEnd(run, ending, whenDone, countdown);
    ClearDockProgress();
    NotifyEnd(OutcomeNotificationText(outcome, processed, failed, run.PerFileNotificationsCut(), session.Skipped(),
                                      session.Checks()),
              run);
    wxEndBusyCursor();
    // Called from inside the job: it goes once that call has returned.
    m_window.AsWindow()->CallAfter([this] {
        if (m_job && !m_job->IsRunning())
        {
            m_job.reset();
            m_window.ShowProgressPanel(false);
            m_jobFocus.reset();
        }
    });
}

void JobController::ReportEnd(const JobRun& run, JobEnding ending, WhenDoneAction whenDone, bool countdown)
{
    const RunSession& session = run.Session();
    const FailureReport& failures = session.Failures();
    const wxString heading = OutcomeStatusText(session.Outcome(ending));
    wxString summary = JobSummary(heading, session.Processed(), session.Failed(), session.Cancelled(),
                                  session.Skipped(), m_batchRows.JoinedOutput()) +
                       SoftwareFallbackText(session.FellBack()) + CheckText(session.Checks()) +
                       CleanupText(session.LeftoversRemoved(), session.Stranded());
    if (!failures.empty())
    {
        // A long list goes to the details of the log's dialog, each
        // file a line there; the message holds the first few.
        if (!failures.FitsInline() && !countdown)
        {
            wxArrayString lines = wxSplit(failures.Detail(), '\n', '\0');
            for (const wxString& line : lines)
                if (!line.empty())
                    wxLogMessage("%s", line);
        }
        summary += "\n" + failures.Brief();
    }
    wxLogStatus("%s", heading);
    // With an action to follow, the countdown shows the summary: a
    // message box would take the focus, and hold up a quit.
    if (countdown)
        StartWhenDone(whenDone, summary.Strip(wxString::both));
    else
        wxLogMessage("%s", summary);
}

void JobController::ShowRowChanges()
{
    m_inputs.RefreshRows(m_batchRows.TakeChanged());
    const bool failures = !m_batchRows.IsActive() && !m_batchRows.FailedInputs().empty();
    m_execution.ShowRunFailed(failures);
}

void JobController::ForgetRowStates()
{
    if (IsRunning() || m_batchRows.Empty())
        return;
    m_batchRows.Clear();
    ShowRowChanges();
}

void JobController::OnRowTimer()
{
    if (!m_job || !m_job->IsRunning())
    {
        m_rowTimer.Stop();
        return;
    }
    const BatchEstimator& estimator = m_job->Session().Estimator();
    for (size_t step : m_batchRows.RunningSteps())
        m_batchRows.StepProgress(step, estimator.StepFraction(step));
    ShowRowChanges();
    ShowDockProgress();
}

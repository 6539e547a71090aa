// The Execute command: start the chosen job and report how it went.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/job.h"
#include "engine/job/joboutcome.h"
#include "engine/job/jobsummary.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/inputlist.h"
#include "ui/mainwindow/jobrun.h"
#include "ui/app/identity.h"
#include "ui/widgets/progresspanel.h"

#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/translation.h>
#include <wx/utils.h>

JobSettings MainFrame::CaptureJobSettings() const
{
    JobSettings settings;
    settings.inputs = m_inputFiles;
    m_outputFolderPanel->FillSettings(settings);
    m_jobKindPanel->FillSettings(settings);
    m_switchesPanel->FillSettings(settings);
    m_executionPanel->FillSettings(settings);
    return settings;
}

bool MainFrame::IsJobRunning() const
{
    return m_job && m_job->IsRunning();
}

void MainFrame::EnableSettings(bool enable)
{
    // Not the whole window: it keeps moving and repainting, and the
    // progress panel's Stop stays usable.
    if (m_panel)
        m_panel->Enable(enable);
    if (m_inputFilesPanel)
        m_inputFilesPanel->EnableSettings(enable);
    if (m_jobKindPanel)
        m_jobKindPanel->EnableSettings(enable);
    if (m_outputFolderPanel)
        m_outputFolderPanel->EnableSettings(enable);
    if (m_switchesPanel)
        m_switchesPanel->EnableSettings(enable);
    if (m_executionPanel)
        m_executionPanel->EnableSettings(enable);
    wxMenuBar* menus = GetMenuBar();
    if (!menus)
        return;
    if (!enable)
    {
        m_disabledMenus.clear();
        for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        {
            if (menus->IsEnabledTop(i))
            {
                menus->EnableTop(i, false);
                m_disabledMenus.push_back(static_cast<int>(i));
            }
        }
        return;
    }
    for (int i : m_disabledMenus)
        menus->EnableTop(static_cast<size_t>(i), true);
    m_disabledMenus.clear();
}

void MainFrame::ShowProgressPanel(bool show)
{
    if (!m_progressPanel)
    {
        if (!show)
            return;
        m_progressPanel = new ProgressPanel(this);
        m_progressPanel->Hide();
        GetSizer()->Add(m_progressPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    if (m_progressPanel->IsShown() == show)
        return;
    // The window grows by the panel while a job runs (the settings keep
    // their room), within the screen, and gives it back afterwards.
    const int height = m_progressPanel->GetBestSize().y + 10;
    m_progressPanel->Show(show);
    wxSize size = GetSize();
    if (show)
    {
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
        size.y = std::min(size.y + height, std::max(size.y, area.height));
    }
    else
    {
        size.y -= height;
    }
    SetSize(size);
    Layout();
}

void MainFrame::OnExecute(wxCommandEvent&)
{
    if (IsJobRunning())
        return;
    // A new job: whatever was to follow the last one does not.
    CancelWhenDone();
    // The window is disabled while the job runs: the focus comes back when it ends.
    auto keepFocus = std::make_unique<FocusKeeper>(m_executionPanel->FocusAfterExecute());
    TransferDataFromWindow();
    wxLogStatus(wxEmptyString);
    wxBeginBusyCursor(&AppIdentity::Current().m_busyCursor);

    if (!wxDirExists(m_outputFolderPanel->Folder()))
    {
        wxLogStatus(_("Output folder does not exist."));
        wxLogError(_("Output folder does not exist:\n%s\n"), m_outputFolderPanel->Folder());
        wxEndBusyCursor();
        return;
    }

    m_jobFocus = std::move(keepFocus);
    StartJob(CaptureJobSettings(), false);
}

void MainFrame::StartJob(const JobSettings& settings, bool retry)
{
    if (!m_jobFocus)
        m_jobFocus = std::make_unique<FocusKeeper>(m_executionPanel->FocusAfterExecute());
    // The job goes on from the event loop; OnJobEnded finishes it.
    ShowProgressPanel(true);
    // The last job goes before the new one is built: its clean-up would
    // undo what the new one sets up (the Stop handlers).
    m_job.reset();
    m_job.reset(new JobRun(*this, m_progressPanel, settings,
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
        durations.push_back(m_inputFilesPanel->DurationOf(input));
    m_job->SetKnownDurations(durations);
    m_rowTimer.Start(250);
    m_job->Start();
}

void MainFrame::OnJobEnded(const JobRun& run, JobEnding ending)
{
    m_rowTimer.Stop();
    const RunSession& session = run.Session();
    // Terminated: stopped, or the user declined to go on at a question.
    m_batchRows.End(session.WasStopped() || ending == JobEnding::Terminated);
    ShowRowChanges();
    const int processed = session.Processed();
    const int failed = session.Failed();
    const int skipped = session.Skipped();
    const FailureReport& failures = session.Failures();
    const JobOutcome outcome = session.Outcome(ending);
    const WhenDoneAction whenDone = ChosenWhenDone();
    const bool countdown = ActionFollows(whenDone, outcome, processed, failed);
    if (ending != JobEnding::Refused)
    {
        const wxString heading = OutcomeStatusText(outcome);
        wxString summary = JobSummary(heading, processed, failed, session.Cancelled(), skipped) +
                           CheckText(session.Checks()) + CleanupText(session.LeftoversRemoved(), session.Stranded());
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
    // A refused job has said why in the status bar already.
    DoNotify(OutcomeNotificationText(outcome, processed, failed, run.PerFileNotificationsCut(), skipped,
                                     session.Checks()),
             wxICON_INFORMATION, 5);
    wxEndBusyCursor();
    // Called from inside the job: it goes once that call has returned.
    CallAfter([this] {
        if (m_job && !m_job->IsRunning())
        {
            m_job.reset();
            ShowProgressPanel(false);
            m_jobFocus.reset();
        }
    });
}

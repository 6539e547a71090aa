// The Execute command: start the chosen job and report how it went.
#include "app/mainframe.h"

#include "app/core/job.h"
#include "app/core/jobsummary.h"
#include "app/focuskeeper.h"
#include "app/jobrun.h"
#include "app/mainapp.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

JobSettings MainFrame::CaptureJobSettings() const
{
    JobSettings settings;
    settings.inputs = m_inputFiles;
    settings.outputFolder = m_outputFolder;
    switch (m_processType)
    {
        case Concatenate:
            settings.kind = JobKind::Join;
            break;
        case Segment:
            settings.kind = JobKind::Cut;
            break;
        default:
            settings.kind = JobKind::Convert;
            break;
    }
    settings.outputSpec = m_outputSpec;
    settings.switches = m_switches;
    settings.startTime = m_startTime;
    settings.endTime = m_endTime;
    settings.keepFileTime = m_keepFileTime;
    settings.hideConsole = m_hideConsole;
    settings.notifyEach = m_notifyEach;
    settings.maxParallel = m_maxParallel;
    return settings;
}

bool MainFrame::IsJobRunning() const
{
    return m_job && m_job->IsRunning();
}

void MainFrame::OnOK(wxCommandEvent&)
{
    if (IsJobRunning())
        return;
    // The window is disabled while the job runs: the focus comes back when it ends.
    auto keepFocus = std::make_unique<FocusKeeper>(m_executeButton);
    TransferDataFromWindow();
    wxLogStatus(wxEmptyString);
    wxBeginBusyCursor(&wxGetApp().m_busyCursor);

    if (!wxDirExists(m_outputFolder))
    {
        wxLogStatus("Output folder does not exist.");
        wxLogError("Output folder does not exist:\n%s\n", m_outputFolder);
        wxEndBusyCursor();
        return;
    }

    // The job goes on from the event loop; OnJobEnded finishes it.
    m_job.reset(new JobRun(*this, CaptureJobSettings(), [this](int result, int processed, int failed, int count) {
        OnJobEnded(result, processed, failed, count);
    }));
    m_jobFocus = std::move(keepFocus);
    m_job->Start();
}

void MainFrame::OnJobEnded(int result, int processed, int failed, int count)
{
    if (result != -1)
    {
        const wxString heading = JobHeading(result);
        wxLogStatus(heading);
        wxLogMessage("%s", JobSummary(heading, processed, failed, count - processed - failed));
    }
    wxEndBusyCursor();
    // Called from inside the job: it goes once that call has returned.
    CallAfter([this] {
        if (m_job && !m_job->IsRunning())
        {
            m_job.reset();
            m_jobFocus.reset();
        }
    });
}

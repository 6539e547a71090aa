// What the desktop shows of a job beyond the window: its progress on the
// dock while it runs, and the buttons of its end's notification, which act
// in this window.
#include "ui/mainwindow/jobcontroller.h"

#include "engine/job/joboutcome.h"
#include "ui/desktop/dockprogress.h"
#include "ui/desktop/foldershower.h"
#include "ui/desktop/notifier.h"
#include "ui/mainwindow/jobrun.h"

#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/window.h>

void JobController::ShowDockProgress()
{
    if (!m_job)
        return;
    if (!m_dock)
        m_dock = std::make_unique<DockProgress>(DockProgress::kDesktopEntry);
    const RunSession& session = m_job->Session();
    const int left = session.InputCount() - session.Processed() - session.Failed() - session.Skipped();
    m_dock->Show(session.Estimator().BatchFraction(), left);
}

void JobController::ClearDockProgress()
{
    if (m_dock)
        m_dock->Clear();
}

wxArrayString JobController::OutputsOf(const JobRun& run) const
{
    wxArrayString outputs;
    for (const wxString& input : run.Session().Settings().inputs)
    {
        const RowStatus& status = m_batchRows.StatusOf(input);
        // A join's rows all name its one output.
        if (status.state == RowState::Done && !status.output.empty() && outputs.Index(status.output) == wxNOT_FOUND)
            outputs.push_back(status.output);
    }
    return outputs;
}

std::vector<Notifier::Action> JobController::EndActions(const JobRun& run)
{
    std::vector<Notifier::Action> actions;
    const wxArrayString outputs = OutputsOf(run);
    if (outputs.size() == 1)
    {
        const wxString output = outputs[0];
        actions.push_back({"open", _("Open output"), [output] { wxLaunchDefaultApplication(output); }});
    }
    if (!outputs.empty())
    {
        const wxString shown = outputs[0];
        actions.push_back({"folder", _("Show in folder"), [this, shown] {
                               if (!m_folderShower)
                                   m_folderShower = std::make_unique<FolderShower>();
                               m_folderShower->Show(shown);
                           }});
    }
    if (run.Session().Failed() > 0)
        actions.push_back({"retry", _("Run failed again"), [this] {
                               // Only while the window can start it, as its own button would.
                               if (!IsRunning() && !m_batchRows.FailedInputs().empty())
                                   RunFailedAgain();
                           }});
    return actions;
}

void JobController::NotifyEnd(const wxString& message, const JobRun& run)
{
    if (m_notifier)
        m_notifier->Show(message, wxICON_INFORMATION, 5, EndActions(run));
}

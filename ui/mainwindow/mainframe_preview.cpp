// The command line shown under the switches, and copying it.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/firststep.h"
#include "engine/job/job.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

namespace
{
// Long enough to join a burst of typing into one refresh, short enough to
// feel immediate.
const int kPreviewDelayMs = 150;
}

void MainFrame::BindPreview()
{
    // The command follows the settings: every text, kind and list change
    // starts the timer again, so a burst of typing is one refresh.
    m_previewTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshPreview(); }, m_previewTimer.GetId());
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (!m_switchesPanel->IsCommandLine(event.GetEventObject()))
            SchedulePreview();
        event.Skip();
    });
}

void MainFrame::SchedulePreview()
{
    if (m_switchesPanel)
        m_previewTimer.StartOnce(kPreviewDelayMs);
}

void MainFrame::RefreshPreview()
{
    TransferDataFromWindow();
    const JobSettings settings = CaptureJobSettings();
    wxString line, error;
    // Until there is a file and an output name, the hint says what shows here.
    if (!settings.inputs.empty() && !settings.outputSpec.empty())
        line = PreviewCommandLine(settings, error);
    m_switchesPanel->ShowCommand(line, error);
    RefreshOutputs();
}

void MainFrame::OnCopyCommand(wxCommandEvent&)
{
    RefreshPreview();
    const wxString command = m_switchesPanel->Command();
    if (command.empty() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(command));
    wxTheClipboard->Close();
    m_statusBar->SetStatusText(_("Command copied to the clipboard."));
}

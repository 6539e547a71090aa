// The command line shown under the switches, and copying it.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/firststep.h"
#include "engine/job/job.h"

#include <wx/clipbrd.h>
#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace
{
// Long enough to join a burst of typing into one refresh, short enough to
// feel immediate.
const int kPreviewDelayMs = 150;
}

void MainFrame::SchedulePreview()
{
    if (m_commandText)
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
    m_previewCommand = line;
    const wxString text = line.empty() ? error : line;
    // An error reads in red, so it is not taken for a command.
    m_commandText->SetForegroundColour(line.empty() && !error.empty() ? wxColour(0xC0, 0, 0) : wxNullColour);
    if (m_commandText->GetValue() != text)
        m_commandText->ChangeValue(text);
    m_commandText->SetToolTip(text);
    m_commandText->Refresh();
}

void MainFrame::OnCopyCommand(wxCommandEvent&)
{
    RefreshPreview();
    if (m_previewCommand.empty() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(m_previewCommand));
    wxTheClipboard->Close();
    m_statusBar->SetStatusText(_("Command copied to the clipboard."));
}

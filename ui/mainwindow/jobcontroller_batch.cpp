// Create Batch File: the job's commands saved as a shell script.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/job.h"
#include "engine/files/scriptsink.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/mainwindow/jobrun.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/pickers.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/translation.h>

void MainFrame::OnBatch(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_executionPanel->FocusAfterBatch());
    wxLogStatus(wxEmptyString);
    TransferDataFromWindow();
    if (m_batchFile.empty())
        m_batchFile = "ffmpegScript.sh";
    if (m_batchFolder.empty())
        m_batchFolder = m_outputFolderPanel->Folder();
    if (m_batchFolder.empty())
        m_batchFolder = m_inputFolder;
    if (m_batchFolder.empty())
        m_batchFolder = wxFileName::GetCwd();
    m_batchFolder = PathText::GetStartFolder(m_batchFolder);

    wxString ext;
    if (Pickers::SelectOutputFile(this, m_batchFolder, _("Shell Script File (*.sh)|*.sh|All Files (*)|*"),
                                       m_batchFile, ext, _("Select Batch Script File Name")) != wxID_OK)
        return;

    // Writing a script asks nothing and waits for nothing: it is done here.
    JobSettings settings = CaptureJobSettings();
    settings.scriptFile = m_batchFile;
    FrameJobHost host(*this);
    WriteJobScript(settings, host);
}

// Create Batch File: the job's commands saved as a shell script.
#include "app/mainframe.h"

#include "app/focuskeeper.h"
#include "common/kwxfilecommon.h"

#include <wx/log.h>

// Asks where to save the shell script, then runs the chosen job in script-writing mode, so its
// commands are saved instead of run.
void MainFrame::OnBatch(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_batchButton);
    wxLogStatus(wxEmptyString);
    TransferDataFromWindow();
    if (m_batchFile.empty())
        m_batchFile = "ffmpegScript.sh";
    // The first non-empty folder wins: the one already held, then output, input and current
    // folder.
    if (m_batchFolder.empty())
        m_batchFolder = m_outputFolder;
    if (m_batchFolder.empty())
        m_batchFolder = m_inputFolder;
    if (m_batchFolder.empty())
        m_batchFolder = wxFileName::GetCwd();
    m_batchFolder = ksFileCommon::GetStartFolder(m_batchFolder);

    wxString ext;
    if (ksFileCommon::SelectOutputFile(this, m_batchFolder, "Shell Script File (*.sh)|*.sh|All Files (*)|*",
                                       m_batchFile, ext, "Select Batch Script File Name") != wxID_OK)
        return;

    // DoIndividual reads processedCount after a bad output name, so it must start at zero.
    int failedCount = 0;
    int processedCount = 0;
    // DoConcatenate reads the first input unchecked, so an empty list must not reach it; a single
    // file is written as a plain conversion.
    if (m_processType == Concatenate && m_inputFiles.GetCount() > 1)
        DoConcatenate(&failedCount, &processedCount, true);
    else
        DoIndividual(&failedCount, &processedCount, true);
}

// The Execute command: run the chosen job and report how it went.
#include "app/mainframe.h"

#include "app/core/ffmpegcommand.h"
#include "app/core/jobsummary.h"
#include "app/focuskeeper.h"
#include "app/mainapp.h"
#include "common/kwxfilecommon.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

void MainFrame::OnOK(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_executeButton);
    TransferDataFromWindow();
    wxLogStatus(wxEmptyString);
    wxBeginBusyCursor(&wxGetApp().m_busyCursor);

    const int count = static_cast<int>(m_inputFiles.GetCount());
    int failedCount = 0;
    int processedCount = 0;

    if (!wxDirExists(m_outputFolder))
    {
        wxLogStatus("Output folder does not exist.");
        wxLogError("Output folder does not exist:\n%s\n", m_outputFolder);
        wxEndBusyCursor();
        return;
    }

    // The window stays disabled for the whole job, not just while each ffmpeg
    // runs: switching it back and forth for every file redraws it twice per
    // file, and nothing between two runs takes input but the modal prompt.
    wxWindowDisabler disabler;
    int result;
    if (m_processType == Concatenate && count > 1)
    {
        result = DoConcatenate(&failedCount, &processedCount, false);
    }
    else
    {
        result = DoIndividual(&failedCount, &processedCount, false);
        DoNotify("Execution complete.", wxICON_INFORMATION, 5);
    }

    if (result != -1)
    {
        const wxString heading = JobHeading(result);
        wxLogStatus(heading);
        wxLogMessage("%s", JobSummary(heading, processedCount, failedCount, count - processedCount - failedCount));
    }
    wxEndBusyCursor();
}

bool MainFrame::SplitSwitchesForJob(wxArrayString& switches)
{
    wxString error;
    if (SplitSwitches(m_switches, switches, error))
        return true;
    wxLogStatus("Execution failed - invalid command line switches.\n");
    wxLogError("Error - %s\n\n%s\n", error, m_switches);
    return false;
}

int MainFrame::AskOverwriteDuringJob(const wxString& outputPath, bool* applyToAll, bool declineAsCancel)
{
    wxEndBusyCursor();
    const int answer = ksFileCommon::AskOverwrite(this, outputPath, applyToAll, declineAsCancel, true);
    wxBeginBusyCursor(&wxGetApp().m_busyCursor);
    return answer;
}

bool MainFrame::UseNumberedOutput(wxFileName& output, wxString& outputPath)
{
    if (ksFileCommon::MakeNumberedVersion(output))
    {
        outputPath = output.GetFullPath();
        return true;
    }
    wxLogError("Error saving to duplicate file name:\n%s", output.GetFullPath());
    outputPath.clear();
    return false;
}

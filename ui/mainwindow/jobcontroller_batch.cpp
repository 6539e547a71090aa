// Create Batch File: the job's commands saved as a shell script.
#include "ui/mainwindow/jobcontroller.h"

#include "engine/job/job.h"
#include "engine/files/scriptsink.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/jobrun.h"
#include "ui/mainwindow/outputfolderpanel.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/pickers.h"
#include "ui/widgets/scriptsaveoptions.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/window.h>

// Writes the job out as a shell script instead of running it: the fields are transferred, a start
// folder is settled, the picker asks for the file, and only then are the settings captured and
// handed to WriteJobScript. Cancelling the picker returns before that, and no JobRun is created
// here.
void JobController::CreateBatchFile()
{
    // Being a local, it is destroyed on both ways out, the cancelled picker's included.
    const FocusKeeper keepFocus(m_execution.FocusAfterBatch());
    wxLogStatus(wxEmptyString);
    m_window.AsWindow()->TransferDataFromWindow();
    if (m_batchFile.empty())
        m_batchFile = "ffmpegScript.sh";
    // The folder is a member and stays set between calls, so these fallbacks count only while it
    // is empty: the output folder, then the inputs' picker folder, then the working directory.
    if (m_batchFolder.empty())
        m_batchFolder = m_output.Folder();
    if (m_batchFolder.empty())
        m_batchFolder = m_inputs.PickerFolder();
    if (m_batchFolder.empty())
        m_batchFolder = wxFileName::GetCwd();
    m_batchFolder = PathText::GetStartFolder(m_batchFolder);

    wxString ext;
    ScriptSaveOptions options;
    if (Pickers::SelectOutputFile(m_window.AsWindow(), m_batchFolder, _("Shell Script File (*.sh)|*.sh|All Files (*)|*"),
                                       m_batchFile, ext, _("Select Batch Script File Name"), &options) != wxID_OK)
        return;

    // Writing a script asks nothing and waits for nothing: it is done here.
    JobSettings settings = m_window.CaptureJobSettings();
    settings.scriptFile = m_batchFile;
    settings.scriptExisting = options.Existing();
    FrameJobHost host(*this);
    WriteJobScript(settings, host);
}

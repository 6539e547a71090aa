// The list's Output column: the output plan of the settings as they stand,
// the same plan Execute, Create Batch File and Try name their outputs by.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/job.h"
#include "engine/job/outputplan.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/widgets/inputlist.h"

#include <wx/filefn.h>
#include <wx/filename.h>

void MainFrame::RefreshOutputs()
{
    InputFileList* list = m_inputFilesPanel->InputFilesList();
    const JobSettings settings = CaptureJobSettings();
    // A join makes one output of them all; without a name nothing is planned.
    const bool named = !settings.outputSpec.empty() || !settings.namePattern.empty();
    if (settings.kind == JobKind::Join || settings.inputs.empty() || !named || settings.outputFolder.empty())
    {
        list->ShowOutputs(wxString(), {});
        return;
    }
    // Relative to the working folder, as the job takes it.
    wxString folder = settings.outputFolder;
    if (!wxIsAbsolutePath(folder))
        folder = wxGetCwd() + wxFileName::GetPathSeparator() + folder;
    const OutputPlan plan(settings, folder);
    list->ShowOutputs(folder, plan.Rows());
}

// Choosing the input files and the output folder.
#include "ui/mainwindow/mainframe.h"

#include "ui/widgets/focuskeeper.h"
#include "engine/files/inputlisting.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/listingqueue.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

void MainFrame::OnBrowseIn(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_inputFilesPanel->BrowseInButton());
    TransferDataFromWindow();
    // The chosen files replace the list; a cancelled choice leaves it alone.
    wxArrayString picked;
    if (PickInputFiles(_("All Files (*)|*"), _("Select Input Files..."), picked))
    {
        // The listing may finish after this handler has returned, so whatever needs its result
        // stays in the callback, which captures no local of the handler.
        Listing().Add(picked, NameCheck::Picked, true, [this](const ListedInputs& listed) {
            m_inputFilesPanel->SetListedFiles(listed.list, false);
            ReportDuplicateNames(listed.duplicates);
            // Only an empty output folder is filled in; one already set survives a new choice of
            // inputs.
            if (m_outputFolderPanel->Folder().empty())
                m_outputFolderPanel->SetFolder(m_inputFilesPanel->PickerFolder());
            ShowInputFiles();
        });
    }
    else
    {
        ShowInputFiles();
    }
    wxLogStatus(wxEmptyString);
}

// Both outcomes of OnBrowseIn end here. m_jobs is used unchecked, so the job controller must exist
// by then.
void MainFrame::ShowInputFiles()
{
    // A row's state belongs to the job that ran over this list.
    m_jobs->ForgetRowStates();
    SchedulePreview();
    m_inputFilesPanel->ShowFiles();
}

void MainFrame::OnBrowseOut(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_outputFolderPanel->BrowseOutButton());
    TransferDataFromWindow();
    m_outputFolderPanel->ChooseFolder(m_inputFilesPanel->PickerFolder());
    wxLogStatus(wxEmptyString);
}

void MainFrame::OnInputFolder(wxCommandEvent&)
{
    const wxArrayString& inputs = m_inputFilesPanel->Files();
    // With no inputs the output folder stays as it is, and inputs[0] is never read.
    if (!inputs.empty())
    {
        // Only the first input counts: for /a/x.mp4 and /b/y.mp4, GetStartFolder receives /a.
        // Unlike OnBrowseIn, this replaces a folder already set.
        m_outputFolderPanel->SetFolder(
            PathText::GetStartFolder(wxFileName(inputs[0]).GetPath(wxPATH_GET_VOLUME)));
    }
    wxLogStatus(wxEmptyString);
}

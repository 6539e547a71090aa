// Choosing the input files and the output folder.
#include "ui/mainwindow/mainframe.h"

#include "ui/widgets/focuskeeper.h"
#include "engine/files/inputlisting.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/listingqueue.h"
#include "ui/widgets/pickers.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

void MainFrame::OnBrowseIn(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_inputFilesPanel->BrowseInButton());
    TransferDataFromWindow();
    if (m_inputFolder.empty())
        m_inputFolder = wxFileName::GetCwd();
    m_inputFolder = PathText::GetStartFolder(m_inputFolder);

    // The chosen files replace the list; a cancelled choice leaves it alone.
    wxArrayString picked;
    // The listing puts the picks in natural order, off the event loop.
    if (Pickers::SelectInputFiles(this, m_inputFolder, _("All Files (*)|*"), picked,
                                       _("Select Input Files..."), false) == wxID_OK)
    {
        Listing().Add(picked, NameCheck::Picked, true, [this](const ListedInputs& listed) {
            m_inputFiles = listed.list;
            m_arrangedByHand = false;
            ReportDuplicateNames(listed.duplicates);
            if (m_outputFolderPanel->Folder().empty())
                m_outputFolderPanel->SetFolder(m_inputFolder);
            ShowInputFiles();
        });
    }
    else
    {
        ShowInputFiles();
    }
    wxLogStatus(wxEmptyString);
}

void MainFrame::ShowInputFiles()
{
    // A row's state belongs to the job that ran over this list.
    ForgetRowStates();
    SchedulePreview();
    m_inputFilesPanel->ShowFiles(m_inputFiles);
}

void MainFrame::OnBrowseOut(wxCommandEvent&)
{
    const FocusKeeper keepFocus(m_outputFolderPanel->BrowseOutButton());
    TransferDataFromWindow();
    m_outputFolderPanel->ChooseFolder(m_inputFolder);
    wxLogStatus(wxEmptyString);
}

void MainFrame::OnInputFolder(wxCommandEvent&)
{
    if (!m_inputFiles.empty())
    {
        m_outputFolderPanel->SetFolder(
            PathText::GetStartFolder(wxFileName(m_inputFiles[0]).GetPath(wxPATH_GET_VOLUME)));
    }
    wxLogStatus(wxEmptyString);
}

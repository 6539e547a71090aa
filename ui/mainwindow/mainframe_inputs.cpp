// The input list beyond Browse: adding, removing, dropped files and the
// files named on the command line.
#include "ui/mainwindow/mainframe.h"

#include "engine/files/inputfiles.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/pickers.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>

size_t MainFrame::AddInputFiles(const wxArrayString& files)
{
    std::vector<DuplicateName> duplicates;
    const wxArrayString added = m_inputFilesPanel->AddFiles(files, &duplicates);
    if (!added.empty())
    {
        // The input picker opens where the added files came from next time.
        m_inputFilesPanel->SetPickerFolder(PathText::GetFolderPart(added[0]));
        // The output folder follows the first input, as after Browse.
        if (m_outputFolderPanel->Folder().empty())
            m_outputFolderPanel->SetFolder(PathText::GetFolderPart(m_inputFilesPanel->Files()[0]));
    }
    ShowInputFiles();
    // Execute and Create Batch File follow at once, not only at the next idle time.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ReportDuplicateNames(duplicates);
    return added.size();
}

void MainFrame::ReportDuplicateNames(const std::vector<DuplicateName>& duplicates)
{
    if (duplicates.empty())
        return;
    wxString message = _("Not added, the same file is listed already under another name:") + "\n";
    for (const DuplicateName& duplicate : duplicates)
        message << wxString::Format(_("%s (listed as %s)"), PathText::DisplayName(duplicate.given),
                                    PathText::DisplayName(duplicate.listed))
                << "\n";
    wxLogWarning("%s", message);
}

void MainFrame::ReportSkippedNames(const wxArrayString& skipped)
{
    if (skipped.empty())
        return;
    wxString message = _("Not added, not found or not a regular file:") + "\n";
    for (const wxString& name : skipped)
        message << name << "\n";
    wxLogWarning("%s", message);
}

bool MainFrame::PickInputFiles(const wxString& wildcard, const wxString& message, wxArrayString& picked)
{
    wxString folder = m_inputFilesPanel->PickerFolder();
    if (folder.empty())
        folder = wxFileName::GetCwd();
    folder = PathText::GetStartFolder(folder);
    const int answer = Pickers::SelectInputFiles(this, folder, wildcard, picked, message, true);
    // The picker remembers where it was left; added files may say otherwise.
    m_inputFilesPanel->SetPickerFolder(folder);
    return answer == wxID_OK;
}

void MainFrame::OnAddIn(wxCommandEvent&)
{
    TransferDataFromWindow();
    wxArrayString picked;
    if (PickInputFiles(_("All Files (*.*)|*.*||"), _("Add Input Files..."), picked))
        AddInputFiles(picked);
    wxLogStatus(wxEmptyString);
}

void MainFrame::OnRemoveInputs(wxCommandEvent&)
{
    const wxArrayInt selected = m_inputFilesPanel->SelectedIndices();
    if (selected.empty())
        return;
    m_inputFilesPanel->RemoveAt(selected);
    ShowInputFiles();
    // The entry now where the first removed one was gets the selection, so
    // that pressing Delete again goes on down the list.
    const wxArrayString& inputs = m_inputFilesPanel->Files();
    if (!inputs.empty())
    {
        const int next = std::min(selected[0], static_cast<int>(inputs.size()) - 1);
        m_inputFilesPanel->AddToSelection(next);
    }
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxLogStatus(wxEmptyString);
}

void MainFrame::OnRemoveAllInputs(wxCommandEvent&)
{
    m_inputFilesPanel->Clear();
    ShowInputFiles();
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxLogStatus(wxEmptyString);
}

bool MainFrame::AddDroppedNames(const wxArrayString& names)
{
    wxArrayString files, skipped;
    ExpandDroppedNames(names, files, skipped);
    const size_t added = AddInputFiles(files);
    ReportSkippedNames(skipped);
    return added > 0;
}

void MainFrame::OpenCommandLineFiles(const wxArrayString& given, const wxString& workingFolder)
{
    wxArrayString names;
    for (const wxString& name : given)
        names.push_back(AbsoluteInputPath(name, workingFolder));
    wxArrayString files, skipped;
    SplitRegularFiles(names, files, skipped);
    if (!files.empty())
        AddInputFiles(files);
    // The names as the user wrote them.
    wxArrayString written;
    for (size_t i = 0; i < names.size(); ++i)
        if (skipped.Index(names[i], true) != wxNOT_FOUND)
            written.push_back(given[i]);
    ReportSkippedNames(written);
}

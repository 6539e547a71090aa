// The input list beyond Browse: adding, removing, dropped files and the
// files named on the command line.
#include "ui/mainwindow/mainframe.h"

#include "engine/files/inputfiles.h"
#include "engine/files/inputlisting.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/listingqueue.h"
#include "ui/widgets/pickers.h"

#include <wx/filename.h>

#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <algorithm>
#include <memory>

ListingQueue& MainFrame::Listing()
{
    if (!m_listing)
    {
        ListingQueue::Hooks hooks;
        hooks.list = [this] { return m_inputFilesPanel->Files(); };
        hooks.order = [this] {
            return m_inputFilesPanel->ArrangedByHand() ? ListOrder::AddedAtTheEnd : ListOrder::Natural;
        };
        hooks.progress = [this](bool listing, size_t looked) {
            if (!listing || looked > 0)
                m_inputFilesPanel->ShowListingProgress(looked);
            // Execute follows: it waits for the files being listed.
            UpdateWindowUI(wxUPDATE_UI_RECURSE);
        };
        m_listing = std::make_unique<ListingQueue>(std::move(hooks));
    }
    return *m_listing;
}

void MainFrame::AddInputNames(const wxArrayString& names, NameCheck check,
                              std::function<void(const ListedInputs&)> then)
{
    Listing().Add(names, check, false, [this, then](const ListedInputs& listed) {
        ApplyAddedFiles(listed);
        if (then)
            then(listed);
    });
}

void MainFrame::ApplyAddedFiles(const ListedInputs& listed)
{
    m_inputFilesPanel->SetListedFiles(listed.list, m_inputFilesPanel->ArrangedByHand());
    if (!listed.added.empty())
    {
        // The input picker opens where the added files came from next time.
        m_inputFilesPanel->SetPickerFolder(PathText::GetFolderPart(listed.added[0]));
        // The output folder follows the first input, as after Browse.
        if (m_outputFolderPanel->Folder().empty())
            m_outputFolderPanel->SetFolder(PathText::GetFolderPart(m_inputFilesPanel->Files()[0]));
    }
    ShowInputFiles();
    // Execute and Create Batch File follow at once, not only at the next idle time.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ReportDuplicateNames(listed.duplicates);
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
    // The listing puts the picks in natural order, off the event loop.
    const int answer = Pickers::SelectInputFiles(this, folder, wildcard, picked, message, false);
    // The picker remembers where it was left; added files may say otherwise.
    m_inputFilesPanel->SetPickerFolder(folder);
    return answer == wxID_OK;
}

void MainFrame::OnAddIn(wxCommandEvent&)
{
    TransferDataFromWindow();
    wxArrayString picked;
    if (PickInputFiles(_("All Files (*.*)|*.*||"), _("Add Input Files..."), picked))
        AddInputNames(picked, NameCheck::Picked);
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
    // Files still being listed go too.
    Listing().Forget();
    m_inputFilesPanel->Clear();
    ShowInputFiles();
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxLogStatus(wxEmptyString);
}

bool MainFrame::AddDroppedNames(const wxArrayString& names)
{
    // Listed at once, it tells whether anything was added; a long listing
    // has taken the drop.
    auto added = std::make_shared<int>(-1);
    AddInputNames(names, NameCheck::Dropped, [this, added](const ListedInputs& listed) {
        *added = listed.added.empty() ? 0 : 1;
        ReportSkippedNames(listed.skipped);
    });
    return *added != 0;
}

void MainFrame::OpenCommandLineFiles(const wxArrayString& given, const wxString& workingFolder)
{
    wxArrayString names;
    for (const wxString& name : given)
        names.push_back(AbsoluteInputPath(name, workingFolder));
    AddInputNames(names, NameCheck::RegularFiles, [this, names, given](const ListedInputs& listed) {
        // The names as the user wrote them.
        wxArrayString written;
        for (size_t i = 0; i < names.size(); ++i)
            if (listed.skipped.Index(names[i], true) != wxNOT_FOUND)
                written.push_back(given[i]);
        ReportSkippedNames(written);
    });
}

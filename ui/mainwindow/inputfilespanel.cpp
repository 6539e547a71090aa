// The "Input Files:" group: its buttons, the list, and the count in its title.
#include "ui/mainwindow/inputfilespanel.h"

#include "engine/files/listorder.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/inputlist.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/translation.h>

InputFilesPanel::InputFilesPanel(wxWindow* parent, int groupId, int browseId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "inputFilesPanel"),
      m_countTitle(_("Input Files:"))
{
    CreateControls(groupId, browseId);
}

void InputFilesPanel::CreateControls(int groupId, int browseId)
{
    m_box = new wxStaticBox(this, groupId, _("Input Files:"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    wxStaticBoxSizer* inputSizer = new wxStaticBoxSizer(m_box, wxHORIZONTAL);
    // Browse replaces the list, Add... adds to it; files and folders can
    // also be dropped anywhere on the window.
    // Two by two, so that the group is no taller than before the Move
    // buttons came: the window keeps fitting a laptop screen.
    wxFlexGridSizer* inputButtons = new wxFlexGridSizer(2, 0, 0);
    inputSizer->Add(inputButtons, 0, 0, 0);
    m_browseInButton = new wxButton(m_box, browseId, _("&Browse..."), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
    inputButtons->Add(m_browseInButton, 0, wxEXPAND | wxALL, 5);
    m_addInButton = new wxButton(m_box, wxID_ADD, _("A&dd..."), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    inputButtons->Add(m_addInButton, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 5);
    // The order is the job's order (a join's above all): the selected rows
    // move with these, with Alt+Up and Alt+Down, or by dragging them.
    m_moveUpButton = new wxButton(m_box, ID_MOVE_UP, _("Move up"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "button");
    inputButtons->Add(m_moveUpButton, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_moveDownButton = new wxButton(m_box, ID_MOVE_DOWN, _("Move down"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "button");
    inputButtons->Add(m_moveDownButton, 0, wxEXPAND | wxRIGHT | wxBOTTOM, 5);
    m_inputFilesList = new InputFileList(m_box, wxID_ANY, "listBox");
    // As tall as the buttons beside it, so that the window still fits a
    // laptop's screen; it grows with the window. Its width comes from the
    // rest of the window: no name, however long, widens it.
    m_inputFilesList->SetMinSize(
        wxSize(m_inputFilesList->GetCharWidth() * 40, 4 * m_inputFilesList->GetCharHeight() + 12));
    inputSizer->Add(m_inputFilesList, 1, wxEXPAND | wxALL, 5);
    // The title counts the selected rows too.
    m_inputFilesList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        ShowTitle();
        event.Skip();
    });

    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    // The group takes whatever height and width the window gives the panel.
    panelSizer->Add(inputSizer, 1, wxEXPAND, 0);
    SetSizer(panelSizer);
}

void InputFilesPanel::RemoveAt(const wxArrayInt& indices)
{
    // From the end, so that the earlier indices stay valid.
    for (size_t i = indices.size(); i-- > 0;)
        m_files.RemoveAt(static_cast<size_t>(indices[i]));
}

void InputFilesPanel::Clear()
{
    m_files.Empty();
    m_arrangedByHand = false;
}

std::vector<size_t> InputFilesPanel::MoveRows(const std::vector<size_t>& selected, int step)
{
    const std::vector<size_t> placed = MoveEntries(m_files, selected, step);
    if (placed != selected)
        m_arrangedByHand = true;
    return placed;
}

bool InputFilesPanel::MoveRowsTo(const std::vector<size_t>& selected, size_t to, std::vector<size_t>& placed)
{
    const wxArrayString before = m_files;
    placed = MoveEntriesTo(m_files, selected, to);
    if (m_files == before)
        return false;
    m_arrangedByHand = true;
    return true;
}

void InputFilesPanel::SetListedFiles(const wxArrayString& files, bool arrangedByHand)
{
    m_files = files;
    m_arrangedByHand = arrangedByHand;
}

void InputFilesPanel::ShowFiles()
{
    m_inputFilesList->ShowPaths(m_files);
    ShowTitle();
}

void InputFilesPanel::ShowTitle()
{
    if (m_selectionWatcher)
        m_selectionWatcher();
    // How many the list holds, and how many rows are selected among them.
    const int count = static_cast<int>(m_files.size());
    m_countTitle = _("Input Files:");
    if (count > 0)
    {
        m_countTitle = wxString::Format(wxPLURAL("Input Files: %i file", "Input Files: %i files", count), count);
        const int selected = m_inputFilesList->GetSelectedItemsCount();
        if (selected > 0)
            m_countTitle += " " + wxString::Format(wxPLURAL("(%i selected)", "(%i selected)", selected), selected);
    }
    if (m_box->GetLabel() != m_countTitle)
        m_box->SetLabel(m_countTitle);
}

void InputFilesPanel::ShowListingProgress(size_t looked)
{
    const int count = static_cast<int>(looked);
    m_box->SetLabel(looked == 0 ? m_countTitle
                                : wxString::Format(wxPLURAL("Input Files: (listing, %i file checked...)",
                                                            "Input Files: (listing, %i files checked...)", count),
                                                   count));
}

void InputFilesPanel::SetBatchRows(const BatchRows* rows)
{
    m_inputFilesList->SetBatchRows(rows);
}

void InputFilesPanel::RefreshRows(const wxArrayString& paths)
{
    m_inputFilesList->RefreshPaths(paths);
}

wxArrayInt InputFilesPanel::SelectedIndices() const
{
    return m_inputFilesList->SelectedIndices();
}

void InputFilesPanel::SelectIndices(const std::vector<size_t>& indices)
{
    m_inputFilesList->SelectIndices(indices);
    ShowTitle();
}

void InputFilesPanel::AddToSelection(int index)
{
    m_inputFilesList->SetSelection(index);
    ShowTitle();
}

double InputFilesPanel::DurationOf(const wxString& path) const
{
    return m_inputFilesList->DurationOf(path);
}

void InputFilesPanel::SetUpAccessibility()
{
    namespace A = Accessibility;
    // Its Browse looks like the output folder's one; name and tip tell them apart.
    A::SetName(m_browseInButton, _("Browse input files"));
    m_browseInButton->SetToolTip(_("Browse input files"));
    A::SetName(m_addInButton, _("Add input files"));
    // The list has no label of its own: the group's title names it.
    A::SetName(m_inputFilesList, _("Input Files"));
}

bool InputFilesPanel::RelinkLabels()
{
    // wx may link the group's title to another control at idle time.
    return Accessibility::LabelGroup(m_box);
}

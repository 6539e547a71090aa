// The "Output Folder:" group: its controls, the folder they show, and the
// choice of keeping the inputs' modification times.
#include "ui/mainwindow/outputfolderpanel.h"

#include "engine/files/pathtext.h"
#include "engine/job/job.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/pickers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/valgen.h>

OutputFolderPanel::OutputFolderPanel(wxWindow* parent, int browseId, int inputFolderId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "outputFolderPanel")
{
    CreateControls(browseId, inputFolderId);
}

void OutputFolderPanel::CreateControls(int browseId, int inputFolderId)
{
    // The controls are children of the box rather than of the panel, so the box must exist before
    // them. Both button ids come from the caller, whose handlers receive the clicks as these
    // command events travel up the parent windows.
    m_box = new wxStaticBox(this, wxID_ANY, _("Output Folder:"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    wxStaticBoxSizer* outputSizer = new wxStaticBoxSizer(m_box, wxVERTICAL);
    wxBoxSizer* outputRow = new wxBoxSizer(wxHORIZONTAL);
    outputSizer->Add(outputRow, 1, wxEXPAND, 0);
    m_browseOutButton = new wxButton(m_box, browseId, _("B&rowse..."), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "button");
    outputRow->Add(m_browseOutButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_outputFolderText = new wxTextCtrl(m_box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxTE_READONLY, wxDefaultValidator, "text");
    outputRow->Add(m_outputFolderText, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* optionsRow = new wxBoxSizer(wxHORIZONTAL);
    outputSizer->Add(optionsRow, 0, wxEXPAND, 5);
    // The validator holds the address of m_keepFileTime, and the two meet only when data is
    // transferred. A value given to SetKeepFileTime therefore shows after the next
    // TransferDataToWindow, and a click reaches the member with TransferDataFromWindow.
    m_keepFileTimeCheck = new wxCheckBox(m_box, wxID_ANY, _("&Keep input file 'last modified' date and time"),
                                         wxDefaultPosition, wxDefaultSize, 0,
                                         wxGenericValidator(&m_keepFileTime), "check");
    optionsRow->Add(m_keepFileTimeCheck, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_inputFolderButton = new wxButton(m_box, inputFolderId, _("&Use current Input folder"), wxDefaultPosition,
                                       wxDefaultSize, 0, wxDefaultValidator, "button");
    outputRow->Add(m_inputFolderButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Beside the folder it replaces, though created after the check box.
    m_inputFolderButton->MoveAfterInTabOrder(m_outputFolderText);

    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(outputSizer, 1, wxEXPAND, 0);
    SetSizer(panelSizer);
}

// The real path stays in m_folder and the field gets only its display form, so the path is never
// read back from the text. SetValue, unlike ChangeValue, sends a text event, which lets the
// holding window follow the change.
void OutputFolderPanel::SetFolder(const wxString& folder)
{
    m_folder = folder;
    m_outputFolderText->SetValue(PathText::DisplayName(m_folder));
}

void OutputFolderPanel::ChooseFolder(const wxString& fallback)
{
    // The start is settled in steps: with no folder yet and "/media/clips" as fallback, the picker
    // is given what GetStartFolder makes of "/media/clips"; with both empty, the working folder
    // takes that place.
    if (m_folder.empty())
        m_folder = fallback;
    if (m_folder.empty())
        m_folder = wxFileName::GetCwd();
    m_folder = PathText::GetStartFolder(m_folder);

    // The picker works on m_folder itself, so after wxID_OK the field is filled from that same
    // member. Any other result leaves the field's text as it was.
    if (Pickers::SelectFolder(wxGetTopLevelParent(this), m_folder, _("Choose Output Folder..."), false) ==
        wxID_OK)
        m_outputFolderText->SetValue(PathText::DisplayName(m_folder));
}

// Reads the members, not the controls: the check box's state must have been transferred from the
// window first, or the settings get the earlier choice. The folder needs no transfer.
void OutputFolderPanel::FillSettings(JobSettings& settings) const
{
    settings.outputFolder = m_folder;
    settings.keepFileTime = m_keepFileTime;
}

void OutputFolderPanel::EnableSettings(bool enable)
{
    // Disabling the panel disables its children with it, so no control needs a call of its own.
    Enable(enable);
}

void OutputFolderPanel::SetUpAccessibility()
{
    namespace A = Accessibility;
    // Its Browse looks like the input files' one; name and tip tell them apart.
    A::SetName(m_browseOutButton, _("Browse output folder"));
    m_browseOutButton->SetToolTip(_("Browse output folder"));
    // The field has no label of its own: the group's title names it.
    A::SetName(m_outputFolderText, _("Output Folder"));
}

bool OutputFolderPanel::RelinkLabels()
{
    // wx may link the group's title to another control at idle time.
    return Accessibility::LabelGroup(m_box);
}

// The "Specifications:" group's controls, their layout and their validators.
#include "ui/mainwindow/switchespanel.h"

#include "engine/job/job.h"
#include "engine/settings/presetoutput.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/titlesizedbox.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/valtext.h>

// The output field's label in each job kind.
const char* const kOutputSuffixLabel = wxTRANSLATE("&Output Suffix && Extension:");
const char* const kOutputNameLabel = wxTRANSLATE("&Output File Name && Extension:");

namespace
{
const char* const kTryLabel = wxTRANSLATE("Tr&y");
const char* const kStopTryLabel = wxTRANSLATE("Stop tr&y");
}

SwitchesPanel::SwitchesPanel(wxWindow* parent, Callbacks callbacks)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "specifications"),
      m_callbacks(std::move(callbacks))
{
    m_group = new TitleSizedBox(this, wxID_ANY, _("Specifications:"), wxDefaultPosition, wxDefaultSize, 0,
                                "groupBox");
    wxStaticBoxSizer* specSizer = new wxStaticBoxSizer(m_group, wxVERTICAL);
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    // The group takes whatever height the row it stands in gives the panel.
    panelSizer->Add(specSizer, 1, wxEXPAND, 0);
    CreateFields(specSizer);
    SetSizer(panelSizer);
    BindControls();
}

void SwitchesPanel::CreateFields(wxSizer* boxSizer)
{
    wxFlexGridSizer* specGrid = new wxFlexGridSizer(0, 2, 0, 0);
    specGrid->AddGrowableCol(1);
    boxSizer->Add(specGrid, 0, wxEXPAND, 5);
    // Created with the longer of its two labels; its minimum width is fixed
    // once the fonts are final (FixOutputLabelWidth), so either label reads whole.
    m_outputSpecLabel = new wxStaticText(m_group, wxID_ANY, wxGetTranslation(kOutputNameLabel), wxDefaultPosition,
                                         wxDefaultSize, 0, "staticText");
    m_outputSpecLabel->Wrap(-1);
    specGrid->Add(m_outputSpecLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_outputSpecText = new wxTextCtrl(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_outputSpec), "text");
    specGrid->Add(m_outputSpecText, 1, wxEXPAND | wxALL, 5);
    // Said at once under the field, not after Execute. Shown only then:
    // the window must fit a laptop's screen.
    specGrid->AddSpacer(0);
    m_outputProblemText = new wxStaticText(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                           "outputProblem");
    m_outputProblemText->SetForegroundColour(wxColour(0xC0, 0, 0));
    m_outputProblemText->Hide();
    specGrid->Add(m_outputProblemText, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    m_switchesLabel = new wxStaticText(m_group, wxID_ANY, _("Command &Line Switches:"), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticText");
    m_switchesLabel->Wrap(-1);
    specGrid->Add(m_switchesLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_switchesCombo = new wxComboBox(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxArrayString(), wxTE_PROCESS_ENTER,
                                     wxTextValidator(wxFILTER_NONE, &m_switches), "comboBox");
    // GTK asks for the width of the longest preset, which made the window
    // too wide for a 200 % screen. The box grows with its group; this much,
    // with the preset buttons beside it, lets the group stand beside
    // Process Type on a 1366-pixel screen.
    m_switchesCombo->SetMinSize(wxSize(m_switchesCombo->GetCharWidth() * 20, -1));
    CreatePresetAndCommandControls(specGrid);
}

void SwitchesPanel::CreatePresetAndCommandControls(wxSizer* grid)
{
    // The switches, with what saves and deletes them as presets beside them.
    wxBoxSizer* switchesRow = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(switchesRow, 1, wxEXPAND, 0);
    // The command line follows closely under them: it belongs to the switches.
    switchesRow->Add(m_switchesCombo, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_savePresetButton = new wxButton(m_group, wxID_ANY, _("Sa&ve as preset..."), wxDefaultPosition, wxDefaultSize,
                                      0, wxDefaultValidator, "button");
    m_savePresetButton->SetToolTip(_("Keep these switches under a name of your own"));
    switchesRow->Add(m_savePresetButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);
    m_deletePresetButton = new wxButton(m_group, wxID_ANY, _("Delete this preset"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "button");
    m_deletePresetButton->SetToolTip(_("Delete the preset you saved and chose (built-in presets stay)"));
    switchesRow->Add(m_deletePresetButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);

    // The first step's command, read-only, under the switches; Try beside it.
    grid->AddSpacer(0);
    wxBoxSizer* commandRow = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(commandRow, 1, wxEXPAND | wxLEFT, 2);
    m_commandText = new wxTextCtrl(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_READONLY, wxDefaultValidator, "text");
    m_commandText->SetHint(_("The first file's ffmpeg command shows here."));
    // Any width would do for a line that scrolls: the row must not widen the window.
    m_commandText->SetMinSize(wxSize(m_commandText->GetCharWidth() * 20, -1));
    commandRow->Add(m_commandText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 3);
    m_copyCommandButton = new wxButton(m_group, wxID_ANY, _("Copy co&mmand"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "button");
    m_copyCommandButton->SetToolTip(_("Copy the command to the clipboard"));
    commandRow->Add(m_copyCommandButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 3);
    m_tryButton = new wxButton(m_group, wxID_ANY, wxGetTranslation(kTryLabel), wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, "button");
    m_tryButton->SetToolTip(_("Make a 5-second sample from the selected file and play it"));
    commandRow->Add(m_tryButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 3);
}

void SwitchesPanel::BindControls()
{
    m_outputSpecText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        ShowOutputProblem();
        event.Skip();
    });
    m_switchesCombo->Bind(wxEVT_COMBOBOX, &SwitchesPanel::OnPresetChosen, this);
    // Kept, for a search of the presets that ends without a choice.
    m_switchesCombo->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (m_switchesCombo->GetValue() != MorePresetsLabel())
            m_typedSwitches = m_switchesCombo->GetValue();
        event.Skip();
    });
    m_savePresetButton->Bind(wxEVT_BUTTON, &SwitchesPanel::OnSavePreset, this);
    m_deletePresetButton->Bind(wxEVT_BUTTON, &SwitchesPanel::OnDeletePreset, this);
    m_copyCommandButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_callbacks.copyCommand(); });
    m_tryButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_callbacks.tryPressed(); });
    m_savePresetButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(!m_switchesCombo->GetValue().Strip(wxString::both).empty());
    });
    m_deletePresetButton->Bind(wxEVT_UPDATE_UI,
                               [this](wxUpdateUIEvent& event) { event.Enable(ChosenSavedPreset() != nullptr); });
    m_copyCommandButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!m_command.empty()); });
    m_tryButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(m_callbacks.tryRunning() ||
                     (!m_outputSpecText->GetValue().empty() && m_callbacks.canStartTry()));
    });
}

void SwitchesPanel::Status(const wxString& text) const
{
    if (m_callbacks.status)
        m_callbacks.status(text);
}

void SwitchesPanel::FillSettings(JobSettings& settings) const
{
    settings.outputSpec = m_outputSpec;
    settings.switches = m_switches;
}

void SwitchesPanel::ShowOutputLabelFor(bool join)
{
    const int use = join ? 1 : 0;
    if (use != m_outputUse)
    {
        // A suffix makes no join's name, nor a name a suffix: each use keeps its own.
        m_outputFor[m_outputUse] = m_outputSpecText->GetValue();
        m_outputUse = use;
        wxString text = m_outputFor[use];
        const wxString offered = PresetOutput::FieldText(m_outputPreset, join);
        if (!offered.empty() && PresetOutput::MayReplace(text, m_presetFill[use]))
        {
            text = offered;
            m_presetFill[use] = offered;
        }
        SetOutputText(text);
    }
    m_outputSpecLabel->SetLabel(wxGetTranslation(join ? kOutputNameLabel : kOutputSuffixLabel));
    Accessibility::SetName(m_outputSpecText, m_outputSpecLabel->GetLabelText().BeforeLast(':'));
}

wxString SwitchesPanel::OutputProblem() const
{
    return PresetOutput::Problem(m_outputSpecText->GetValue(), m_outputUse == 1);
}

void SwitchesPanel::ShowOutputProblem()
{
    const wxString problem = OutputProblem();
    if (m_outputProblemText->GetLabel() != problem)
        m_outputProblemText->SetLabel(problem);
    if (m_outputProblemText->IsShown() == !problem.empty())
        return;
    m_outputProblemText->Show(!problem.empty());
    // The line takes its height from the list, which grows and shrinks
    // with the window; the window keeps its size.
    if (wxWindow* area = GetParent())
    {
        area->Layout();
        area->FitInside();
    }
}

void SwitchesPanel::SetOutputText(const wxString& text)
{
    m_outputSpec = text;
    // Sent as typing is, so the command shown and the checks follow.
    m_outputSpecText->SetValue(text);
}

void SwitchesPanel::OfferPresetOutput(const NamedPreset& preset)
{
    const bool join = m_outputUse == 1;
    const wxString offered = PresetOutput::FieldText(preset, join);
    // A preset without an output (a line of a presets file) leaves the
    // field, and what the last one put there, alone.
    if (offered.empty())
        return;
    m_outputPreset = preset;
    if (!PresetOutput::MayReplace(m_outputSpecText->GetValue(), m_presetFill[m_outputUse]))
        return;
    m_presetFill[m_outputUse] = offered;
    SetOutputText(offered);
}

void SwitchesPanel::FixOutputLabelWidth()
{
    m_outputSpecLabel->SetMinSize(m_outputSpecLabel->GetBestSize());
    m_outputSpecLabel->SetLabel(wxGetTranslation(kOutputSuffixLabel));
}

void SwitchesPanel::ShowCommand(const wxString& line, const wxString& error)
{
    m_command = line;
    const wxString text = line.empty() ? error : line;
    // An error reads in red, so it is not taken for a command.
    m_commandText->SetForegroundColour(line.empty() && !error.empty() ? wxColour(0xC0, 0, 0) : wxNullColour);
    if (m_commandText->GetValue() != text)
        m_commandText->ChangeValue(text);
    m_commandText->SetToolTip(text);
    m_commandText->Refresh();
}

bool SwitchesPanel::IsCommandLine(const wxObject* object) const
{
    return object == m_commandText;
}

void SwitchesPanel::ShowTrying(bool trying)
{
    m_tryButton->SetLabel(wxGetTranslation(trying ? kStopTryLabel : kTryLabel));
}

void SwitchesPanel::SetTryTip(const wxString& tip)
{
    const wxToolTip* shown = m_tryButton->GetToolTip();
    if (!shown || shown->GetTip() != tip)
        m_tryButton->SetToolTip(tip);
}

void SwitchesPanel::SetUpAccessibility()
{
    namespace A = Accessibility;
    A::SetName(m_outputSpecText, A::SpokenLabel(m_outputSpecLabel));
    A::SetName(m_switchesCombo, A::SpokenLabel(m_switchesLabel));
    // The command line has no label of its own: its name says what it shows.
    A::SetName(m_commandText, _("Command for the first file"));
}

bool SwitchesPanel::RelinkLabels()
{
    namespace A = Accessibility;
    bool changed = A::LinkLabel(m_outputSpecLabel, m_outputSpecText);
    changed |= A::LinkLabel(m_switchesLabel, m_switchesCombo);
    return changed;
}

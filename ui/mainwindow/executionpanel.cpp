// The "Execution:" group and the button row under it.
#include "ui/mainwindow/executionpanel.h"

#include "engine/job/job.h"
#include "engine/run/usableprocessors.h"
#include "ui/widgets/accessibility.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

namespace
{
// Space between two groups, as between the window's other groups.
const int kGroupGap = 4;
}

ExecutionPanel::ExecutionPanel(wxWindow* parent, int batchId, std::function<void()> runFailedAgain)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "executionPanel"),
      m_runFailedAgain(std::move(runFailedAgain))
{
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    CreateOptions(panelSizer);
    CreateButtonRow(panelSizer, batchId);
    SetSizer(panelSizer);
    m_runFailedButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_runFailedAgain)
            m_runFailedAgain();
    });
}

void ExecutionPanel::CreateOptions(wxSizer* panelSizer)
{
    m_group = new wxStaticBox(this, wxID_ANY, _("Execution:"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    wxStaticBoxSizer* executionSizer = new wxStaticBoxSizer(m_group, wxHORIZONTAL);
    panelSizer->Add(executionSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    // The check boxes two by two, in the height of the spin control: the
    // group stays one line high and fits a scaled screen's width.
    wxBoxSizer* runSizer = new wxBoxSizer(wxVERTICAL);
    executionSizer->Add(runSizer, 0, wxALIGN_CENTER_VERTICAL);
    m_hideConsoleCheck = new wxCheckBox(m_group, wxID_ANY, _("H&ide ffmpeg console windows"),
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    m_hideConsoleCheck->SetValidator(wxGenericValidator(&m_hideConsole));
    runSizer->Add(m_hideConsoleCheck, 0, wxLEFT | wxRIGHT, 5);
    m_notifyEachCheck = new wxCheckBox(m_group, wxID_ANY,
                                       _("&Notify after each output file is completed."),
                                       wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    m_notifyEachCheck->SetValue(true);
    m_notifyEachCheck->SetValidator(wxGenericValidator(&m_notifyEach));
    runSizer->Add(m_notifyEachCheck, 0, wxLEFT | wxRIGHT, 5);
    // Several per-file runs at once, up to one per processor this program
    // may run on (taskset, a container's cpuset); a join is one run.
    m_parallelLabel = new wxStaticText(m_group, wxID_ANY, _("Run up &to"));
    executionSizer->Add(m_parallelLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 5);
    m_parallelSpin = new wxSpinCtrl(m_group, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                    1, UsableProcessorCount(), 1, "filesAtOnce");
    m_parallelSpin->SetValidator(wxGenericValidator(&m_maxParallel));
    executionSizer->Add(m_parallelSpin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_parallelUnitLabel = new wxStaticText(m_group, wxID_ANY, _("files at once"));
    executionSizer->Add(m_parallelUnitLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 5);
    CreateCheckOptions(executionSizer);
}

void ExecutionPanel::CreateCheckOptions(wxSizer* executionSizer)
{
    // Every output is checked; these go further. Neither is remembered:
    // the Trash option in particular is chosen afresh for each session.
    // One above the other, in the height of the spin control beside them.
    wxBoxSizer* checkSizer = new wxBoxSizer(wxVERTICAL);
    executionSizer->Add(checkSizer, 0, wxALIGN_CENTER_VERTICAL);
    m_checkFullyCheck = new wxCheckBox(m_group, wxID_ANY, _("Check outputs by decoding them fully"),
                                       wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    m_checkFullyCheck->SetValidator(wxGenericValidator(&m_checkFully));
    checkSizer->Add(m_checkFullyCheck, 0, wxLEFT | wxRIGHT, 5);
    m_trashInputsCheck = new wxCheckBox(m_group, wxID_ANY, _("Move inputs to the Trash after a checked output"),
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    m_trashInputsCheck->SetValidator(wxGenericValidator(&m_trashInputs));
    checkSizer->Add(m_trashInputsCheck, 0, wxLEFT | wxRIGHT, 5);
}

void ExecutionPanel::CreateButtonRow(wxSizer* panelSizer, int batchId)
{
    // Create Batch File on the left, the standard buttons on the right.
    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(buttonRow, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* batchColumn = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(batchColumn, 1, 0, 5);
    m_batchButton = new wxButton(this, batchId, _("Create B&atch File"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "button");
    batchColumn->Add(m_batchButton, 0, wxALL, 5);
    // What follows a job that ran to its end, beside Execute: the Execution
    // group has no room left for it in a window that fits a laptop screen,
    // in width or in height. "Do nothing" at every start; Suspend and Power
    // off join once logind says they are possible.
    m_whenDoneLabel = new wxStaticText(this, wxID_ANY, _("&When done:"));
    buttonRow->Add(m_whenDoneLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    m_whenDoneChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                    wxDefaultValidator, "whenDone");
    buttonRow->Add(m_whenDoneChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Shown after a job in which some files failed.
    m_runFailedButton = new wxButton(this, wxID_ANY, _("Run failed again"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "button");
    m_runFailedButton->Hide();
    batchColumn->Add(m_runFailedButton, 0, wxALL, 5);
    // What the job still needs. Beside the buttons rather than under them:
    // a line more would take the window past a laptop's screen. Cut short
    // with an ellipsis rather than widen the window; the tooltips hold it whole.
    m_whyNotReadyText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         wxST_ELLIPSIZE_END, "whyNotReady");
    m_whyNotReadyText->SetMinSize(wxSize(m_whyNotReadyText->GetCharWidth() * 10, -1));
    batchColumn->Add(m_whyNotReadyText, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    m_buttonSizer = new wxStdDialogButtonSizer;
    buttonRow->Add(m_buttonSizer, 0, wxALL, 5);
    m_executeButton = new wxButton(this, wxID_OK, _("E&xecute"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "button");
    m_buttonSizer->AddButton(m_executeButton);
    m_quitButton = new wxButton(this, wxID_CANCEL, _("&Quit"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    m_buttonSizer->AddButton(m_quitButton);
    m_helpButton = new wxButton(this, wxID_HELP, _("&ffmpeg Help"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    m_helpButton->SetToolTip(_("Open ffmpeg's manual, which the ffmpeg-doc package installs"));
    m_buttonSizer->AddButton(m_helpButton);
    m_buttonSizer->Realize();
}

void ExecutionPanel::FillSettings(JobSettings& settings) const
{
    settings.hideConsole = m_hideConsole;
    settings.notifyEach = m_notifyEach;
    settings.maxParallel = m_maxParallel;
    settings.checkFully = m_checkFully;
    // A join's inputs are never moved: the check of one output cannot
    // vouch for each of them.
    settings.trashInputs = m_trashInputs && m_trashInputsCheck->IsThisEnabled();
}

void ExecutionPanel::EnableSettings(bool enable)
{
    Enable(enable);
}

void ExecutionPanel::EnableParallel(bool perFile)
{
    m_parallelLabel->Enable(perFile);
    m_parallelSpin->Enable(perFile);
    m_parallelUnitLabel->Enable(perFile);
    m_trashInputsCheck->Enable(perFile);
}

void ExecutionPanel::EnableExecute(bool enable)
{
    m_executeButton->Enable(enable);
}

void ExecutionPanel::ShowWhyNotReady(const wxString& reason)
{
    if (m_whyNotReadyText->GetLabel() == reason)
        return;
    m_whyNotReadyText->SetLabel(reason);
    m_whyNotReadyText->SetToolTip(reason);
    m_executeButton->SetToolTip(reason);
    m_batchButton->SetToolTip(reason);
}

void ExecutionPanel::UpdateRunButtons()
{
    m_executeButton->UpdateWindowUI();
    m_batchButton->UpdateWindowUI();
}

bool ExecutionPanel::ShowRunFailed(bool show)
{
    if (m_runFailedButton->IsShown() == show)
        return false;
    m_runFailedButton->Show(show);
    m_runFailedButton->GetContainingSizer()->Layout();
    return true;
}

void ExecutionPanel::DisableHelp()
{
    m_helpButton->Disable();
    // GTK shows a disabled button's tooltip: it says what would enable it.
    m_helpButton->SetToolTip(_("ffmpeg's manual is not installed: install the ffmpeg-doc package to read it here"));
}

bool ExecutionPanel::IsHelpEnabled() const
{
    return m_helpButton->IsEnabled();
}

wxWindow* ExecutionPanel::FocusAfterExecute() const
{
    return m_executeButton;
}

wxWindow* ExecutionPanel::FocusAfterBatch() const
{
    return m_batchButton;
}

void ExecutionPanel::SetWhenDoneChoices(const wxArrayString& labels, int selection)
{
    m_whenDoneChoice->Clear();
    m_whenDoneChoice->Append(labels);
    m_whenDoneChoice->SetSelection(selection);
}

void ExecutionPanel::SetWhenDoneTip(const wxString& tip)
{
    m_whenDoneChoice->SetToolTip(tip);
}

int ExecutionPanel::WhenDoneSelection() const
{
    return m_whenDoneChoice->GetSelection();
}

void ExecutionPanel::EmboldenStandardButtons()
{
    wxFont buttonFont = m_executeButton->GetFont();
    buttonFont.MakeBold();
    m_executeButton->SetFont(buttonFont);
    m_quitButton->SetFont(buttonFont);
}

void ExecutionPanel::SetUpAccessibility()
{
    namespace A = Accessibility;
    A::SetName(m_parallelSpin, _("Run up to N files at once"), _("how many files are converted at the same time"));
    A::SetName(m_whenDoneChoice, _("When done"), _("what Quorvid does after a job has run to its end"));
}

bool ExecutionPanel::RelinkLabels()
{
    namespace A = Accessibility;
    bool changed = A::LinkLabel(m_parallelLabel, m_parallelSpin);
    changed |= A::LinkLabel(m_whenDoneLabel, m_whenDoneChoice);
    return changed;
}

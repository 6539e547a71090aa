// The main window's controls, their layout and their validators.
#include "ui/mainwindow/mainframe.h"

#include <algorithm>

#include "ui/mainwindow/filedrop.h"
#include "ui/widgets/inputlist.h"
#include "ui/widgets/titlesizedbox.h"
#include "ui/mainwindow/sampletry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

// The output field's label in each job kind.
const char* const kOutputSuffixLabel = wxTRANSLATE("&Output Suffix && Extension:");
const char* const kOutputNameLabel = wxTRANSLATE("&Output File Name && Extension:");

namespace
{
// Space between two groups.
const int kGroupGap = 4;

}

void MainFrame::CreateControls()
{
    SetSizeHints(500, -1);

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    // A panel that can scroll: where the screen is too small for the window,
    // every control stays reachable (see FitToScreen).
    m_panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* contentSizer = new wxBoxSizer(wxVERTICAL);
    // The input list takes whatever height and width the window gains.
    panelSizer->Add(contentSizer, 1, wxEXPAND | wxALL, 6);

    // Input files.
    m_inputFilesPanel = new InputFilesPanel(m_panel, ID_INPUT_GROUP, ID_BROWSE_IN);
    contentSizer->Add(m_inputFilesPanel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    wxStaticBox* inputBox = m_inputFilesPanel->Group();
    // The client area covers every control; the menu and status bars are
    // windows of their own.
    for (wxWindow* dropArea : std::initializer_list<wxWindow*>{this, GetMenuBar(), GetStatusBar()})
        if (dropArea)
            dropArea->SetDropTarget(
                new FileDropTarget(this, [this](const wxArrayString& names) { return AddDroppedNames(names); }));

    // Output folder.
    m_outputFolderPanel = new OutputFolderPanel(m_panel, ID_BROWSE_OUT, ID_INPUT_FOLDER);
    contentSizer->Add(m_outputFolderPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    wxStaticBox* outputBox = m_outputFolderPanel->Group();

    // Process type.
    m_jobKindPanel = new JobKindPanel(m_panel);
    // Process Type and Specifications stand side by side once the window
    // is wide enough (see ArrangeForWidth), giving the list their height.
    m_middleRow = new wxBoxSizer(wxVERTICAL);
    contentSizer->Add(m_middleRow, 0, wxEXPAND, 0);
    m_middleRow->Add(m_jobKindPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);

    // Specifications.
    wxStaticBox* specBox = new TitleSizedBox(m_panel, wxID_ANY, _("Specifications:"), wxDefaultPosition,
                                           wxDefaultSize, 0, "groupBox");
    wxStaticBoxSizer* specSizer = new wxStaticBoxSizer(specBox, wxVERTICAL);
    m_middleRow->Add(specSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    wxFlexGridSizer* specGrid = new wxFlexGridSizer(0, 2, 0, 0);
    specGrid->AddGrowableCol(1);
    specSizer->Add(specGrid, 0, wxEXPAND, 5);
    // Created with the longer of its two labels; its minimum width is fixed
    // below, once the fonts are final, so either label reads whole.
    m_outputSpecLabel = new wxStaticText(specBox, wxID_ANY, wxGetTranslation(kOutputNameLabel), wxDefaultPosition,
                                         wxDefaultSize, 0, "staticText");
    m_outputSpecLabel->Wrap(-1);
    specGrid->Add(m_outputSpecLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_outputSpecText = new wxTextCtrl(specBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_PROCESS_ENTER,
                                      wxTextValidator(wxFILTER_NONE, &m_outputSpec), "text");
    specGrid->Add(m_outputSpecText, 1, wxEXPAND | wxALL, 5);
    m_switchesLabel = new wxStaticText(specBox, wxID_ANY, _("Command &Line Switches:"), wxDefaultPosition,
                                       wxDefaultSize, 0, "staticText");
    m_switchesLabel->Wrap(-1);
    specGrid->Add(m_switchesLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_switchesCombo = new wxComboBox(specBox, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxArrayString(), wxTE_PROCESS_ENTER,
                                     wxTextValidator(wxFILTER_NONE, &m_switches),
                                     "comboBox");
    // GTK asks for the width of the longest preset, which made the window
    // too wide for a 200 % screen. The box grows with its group; this much,
    // with the preset buttons beside it, lets the group stand beside
    // Process Type on a 1366-pixel screen.
    m_switchesCombo->SetMinSize(wxSize(m_switchesCombo->GetCharWidth() * 20, -1));
    CreatePresetAndCommandControls(specBox, specGrid);

    // Execution, with the button row under it.
    m_executionPanel = new ExecutionPanel(m_panel, ID_BATCH, [this] {
        wxCommandEvent event(wxEVT_BUTTON);
        OnRunFailedAgain(event);
    });
    wxStaticBox* executionBox = m_executionPanel->Group();
    contentSizer->Add(m_executionPanel, 0, wxEXPAND, 0);
    OfferWhenDone(OfferedActions(false, false));

    m_panel->SetSizer(panelSizer);
    m_panel->Layout();
    panelSizer->Fit(m_panel);
    frameSizer->Add(m_panel, 1, wxEXPAND | wxALL, 0);
    SetSizer(frameSizer);
    Layout();
    frameSizer->Fit(this);
    Centre(wxBOTH);

    FillPresets();

    m_executionPanel->EmboldenStandardButtons();
    wxFont groupFont = inputBox->GetFont();
    groupFont.MakeBold();
    for (wxStaticBox* box : {inputBox, outputBox, specBox, m_jobKindPanel->Group(), executionBox})
    {
        // GTK hands a frame's font down to the widgets inside it: only the
        // group's own label is to be bold.
        const wxFont normal = box->GetFont();
        box->SetFont(groupFont);
        for (wxWindow* child : box->GetChildren())
            child->SetFont(normal);
    }
    // Bold labels are wider: fit again so that none is cut off.
    m_panel->Layout();
    panelSizer->Fit(m_panel);
    Layout();
    frameSizer->Fit(this);
    Centre(wxBOTH);

    // Wide enough for either of its labels, so neither is ever cut.
    m_outputSpecLabel->SetMinSize(m_outputSpecLabel->GetBestSize());
    m_outputSpecLabel->SetLabel(wxGetTranslation(kOutputSuffixLabel));

    // The controls show the settings from the start: an update-UI event
    // before the first showing (the splash runs an event loop) copies the
    // controls into the settings, and a box not yet set would clear one.
    TransferDataToWindow();

    BindRowCommands();
    SetUpAccessibility();
    FitToScreen();
}

void MainFrame::CreatePresetAndCommandControls(wxWindow* box, wxFlexGridSizer* grid)
{
    // The switches, with what saves and deletes them as presets beside them.
    wxBoxSizer* switchesRow = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(switchesRow, 1, wxEXPAND, 0);
    // The command line follows closely under them: it belongs to the switches.
    switchesRow->Add(m_switchesCombo, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_savePresetButton = new wxButton(box, wxID_ANY, _("Sa&ve as preset..."), wxDefaultPosition, wxDefaultSize, 0,
                                      wxDefaultValidator, "button");
    m_savePresetButton->SetToolTip(_("Keep these switches under a name of your own"));
    switchesRow->Add(m_savePresetButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);
    m_deletePresetButton = new wxButton(box, wxID_ANY, _("Delete this preset"), wxDefaultPosition, wxDefaultSize,
                                        0, wxDefaultValidator, "button");
    m_deletePresetButton->SetToolTip(_("Delete the preset you saved and chose (built-in presets stay)"));
    switchesRow->Add(m_deletePresetButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);

    // The first step's command, read-only, under the switches; Try beside it.
    grid->AddSpacer(0);
    wxBoxSizer* commandRow = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(commandRow, 1, wxEXPAND | wxLEFT, 2);
    m_commandText = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                   wxDefaultValidator, "text");
    m_commandText->SetHint(_("The first file's ffmpeg command shows here."));
    // Any width would do for a line that scrolls: the row must not widen the window.
    m_commandText->SetMinSize(wxSize(m_commandText->GetCharWidth() * 20, -1));
    commandRow->Add(m_commandText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 3);
    m_copyCommandButton = new wxButton(box, wxID_ANY, _("Copy co&mmand"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "button");
    m_copyCommandButton->SetToolTip(_("Copy the command to the clipboard"));
    commandRow->Add(m_copyCommandButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 3);
    m_tryButton = new wxButton(box, wxID_ANY, _("Tr&y"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "button");
    m_tryButton->SetToolTip(_("Make a 5-second sample from the first file and play it"));
    commandRow->Add(m_tryButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 3);

    m_switchesCombo->Bind(wxEVT_COMBOBOX, &MainFrame::OnPresetChosen, this);
    // Kept, for a search of the presets that ends without a choice.
    m_switchesCombo->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (m_switchesCombo->GetValue() != MorePresetsLabel())
            m_typedSwitches = m_switchesCombo->GetValue();
        event.Skip();
    });
    m_savePresetButton->Bind(wxEVT_BUTTON, &MainFrame::OnSavePreset, this);
    m_deletePresetButton->Bind(wxEVT_BUTTON, &MainFrame::OnDeletePreset, this);
    m_copyCommandButton->Bind(wxEVT_BUTTON, &MainFrame::OnCopyCommand, this);
    m_tryButton->Bind(wxEVT_BUTTON, &MainFrame::OnTry, this);
    m_savePresetButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(!m_switchesCombo->GetValue().Strip(wxString::both).empty());
    });
    m_deletePresetButton->Bind(wxEVT_UPDATE_UI,
                               [this](wxUpdateUIEvent& event) { event.Enable(ChosenSavedPreset() != nullptr); });
    m_copyCommandButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(!m_previewCommand.empty());
    });
    m_tryButton->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const bool running = m_try && m_try->IsRunning();
        event.Enable(running || (!m_inputFiles.empty() && !m_outputSpecText->GetValue().empty() && !IsJobRunning()));
    });

    // The command follows the settings: every text, kind and list change
    // starts the timer again, so a burst of typing is one refresh.
    m_previewTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshPreview(); }, m_previewTimer.GetId());
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (event.GetEventObject() != m_commandText)
            SchedulePreview();
        event.Skip();
    });
}

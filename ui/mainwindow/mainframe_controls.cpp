// The main window's groups, each a panel of its own, and how they are laid out.
#include "ui/mainwindow/mainframe.h"

#include "ui/mainwindow/filedrop.h"
#include "ui/mainwindow/sampletry.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
// Space between two groups.
const int kGroupGap = 4;
} // namespace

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
    CreateGroups(contentSizer);
    JobController::Window& window = *this;
    m_jobs = std::make_unique<JobController>(window, *m_inputFilesPanel, *m_outputFolderPanel, *m_executionPanel);
    m_jobs->OfferWhenDone(OfferedActions(false, false));

    m_panel->SetSizer(panelSizer);
    frameSizer->Add(m_panel, 1, wxEXPAND | wxALL, 0);
    SetSizer(frameSizer);
    FitAll();

    m_switchesPanel->FillPresets();
    m_executionPanel->EmboldenStandardButtons();
    EmboldenGroupTitles();
    // Bold labels are wider: fit again so that none is cut off.
    FitAll();

    // Wide enough for either of its labels, so neither is ever cut.
    m_switchesPanel->FixOutputLabelWidth();

    // The controls show the settings from the start: an update-UI event
    // before the first showing (the splash runs an event loop) copies the
    // controls into the settings, and a box not yet set would clear one.
    TransferDataToWindow();

    m_inputFilesPanel->SetSelectionWatcher([this] { ShowTryInput(); });
    BindRowCommands();
    SetUpAccessibility();
    FitToScreen();
}

void MainFrame::CreateGroups(wxSizer* contentSizer)
{
    // Input files.
    m_inputFilesPanel = new InputFilesPanel(m_panel, ID_INPUT_GROUP, ID_BROWSE_IN);
    contentSizer->Add(m_inputFilesPanel, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    // The client area covers every control; the menu and status bars are
    // windows of their own.
    for (wxWindow* dropArea : std::initializer_list<wxWindow*>{this, GetMenuBar(), GetStatusBar()})
        if (dropArea)
            dropArea->SetDropTarget(
                new FileDropTarget(this, [this](const wxArrayString& names) { return AddDroppedNames(names); }));

    // Output folder.
    m_outputFolderPanel = new OutputFolderPanel(m_panel, ID_BROWSE_OUT, ID_INPUT_FOLDER);
    contentSizer->Add(m_outputFolderPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);

    // Process type.
    m_jobKindPanel = new JobKindPanel(m_panel);
    // Process Type and Specifications stand side by side once the window
    // is wide enough (see ArrangeForWidth), giving the list their height.
    m_middleRow = new wxBoxSizer(wxVERTICAL);
    contentSizer->Add(m_middleRow, 0, wxEXPAND, 0);
    m_middleRow->Add(m_jobKindPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);

    // Specifications.
    CreateSwitchesGroup(m_middleRow);

    // Execution, with the button row under it.
    m_executionPanel = new ExecutionPanel(m_panel, ID_BATCH, [this] {
        wxCommandEvent event(wxEVT_BUTTON);
        OnRunFailedAgain(event);
    });
    contentSizer->Add(m_executionPanel, 0, wxEXPAND, 0);
}

void MainFrame::FitAll()
{
    m_panel->Layout();
    m_panel->GetSizer()->Fit(m_panel);
    Layout();
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

void MainFrame::EmboldenGroupTitles()
{
    wxStaticBox* inputBox = m_inputFilesPanel->Group();
    wxFont groupFont = inputBox->GetFont();
    groupFont.MakeBold();
    for (wxStaticBox* box : {inputBox, m_outputFolderPanel->Group(), m_switchesPanel->Group(),
                             m_jobKindPanel->Group(), m_executionPanel->Group()})
    {
        // GTK hands a frame's font down to the widgets inside it: only the
        // group's own label is to be bold.
        const wxFont normal = box->GetFont();
        box->SetFont(groupFont);
        for (wxWindow* child : box->GetChildren())
            child->SetFont(normal);
    }
}

void MainFrame::CreateSwitchesGroup(wxSizer* row)
{
    SwitchesPanel::Callbacks callbacks;
    callbacks.status = [this](const wxString& text) { m_statusBar->SetStatusText(text); };
    callbacks.copyCommand = [this] {
        wxCommandEvent event(wxEVT_BUTTON);
        OnCopyCommand(event);
    };
    callbacks.tryPressed = [this] {
        wxCommandEvent event(wxEVT_BUTTON);
        OnTry(event);
    };
    callbacks.tryRunning = [this] { return m_try && m_try->IsRunning(); };
    callbacks.canStartTry = [this] { return !m_inputFilesPanel->Files().empty() && !IsJobRunning(); };
    m_switchesPanel = new SwitchesPanel(m_panel, std::move(callbacks));
    row->Add(m_switchesPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kGroupGap);
    BindPreview();
}

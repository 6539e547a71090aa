#ifndef QUORVID_EXECUTIONPANEL_H
#define QUORVID_EXECUTIONPANEL_H

#include <wx/arrstr.h>
#include <wx/panel.h>

#include <functional>

struct JobSettings;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticBox;
class wxStaticText;
class wxStdDialogButtonSizer;

// The "Execution:" group and the row of buttons under it: how a job runs,
// what follows it, and the buttons that start it. Create Batch File,
// Execute, Quit and ffmpeg Help send their command events on to the frame.
class ExecutionPanel : public wxPanel
{
public:
    // `batchId`: Create Batch File's command; `runFailedAgain`: Run failed
    // again was pressed.
    ExecutionPanel(wxWindow* parent, int batchId, std::function<void()> runFailedAgain);

    wxStaticBox* Group() const { return m_group; }

    // The job's part that this panel shows: console, notifications, files
    // at once, how outputs are checked and whether inputs go to the Trash.
    void FillSettings(JobSettings& settings) const;
    // Set the values the controls show at the next TransferDataToWindow.
    void SetHideConsole(bool hide) { m_hideConsole = hide; }
    void SetNotifyEach(bool notify) { m_notifyEach = notify; }
    void SetMaxParallel(int files) { m_maxParallel = files; }

    void EnableSettings(bool enable);
    // A join is one run: "Run up to N files at once" only serves per-file jobs.
    void EnableParallel(bool perFile);
    void EnableExecute(bool enable);
    // Why Execute and Create Batch File are disabled, beside them and in
    // their tooltips; empty when they are enabled.
    void ShowWhyNotReady(const wxString& reason);
    // Execute and Create Batch File follow the run condition at once.
    void UpdateRunButtons();
    // Shows or hides Run failed again; true when that changed anything.
    bool ShowRunFailed(bool show);
    // Without ffmpeg's manual there is nothing for ffmpeg Help to open.
    void DisableHelp();
    bool IsHelpEnabled() const;
    // Where the focus falls back to after an Execute or a script.
    wxWindow* FocusAfterExecute() const;
    wxWindow* FocusAfterBatch() const;

    // The entries of "When done:", with the one chosen.
    void SetWhenDoneChoices(const wxArrayString& labels, int selection);
    // What the choice does, and why an action is missing.
    void SetWhenDoneTip(const wxString& tip);
    // The entry chosen, or wxNOT_FOUND.
    int WhenDoneSelection() const;

    // Execute and Quit in bold, once the fonts are final.
    void EmboldenStandardButtons();
    // Names for screen readers, and the label links.
    void SetUpAccessibility();
    // Puts back the label links that wx moved; true when one was wrong.
    bool RelinkLabels();

    // Test surface: the controls GUI tests drive.
    wxCheckBox* HideConsoleCheck() const { return m_hideConsoleCheck; }
    wxCheckBox* NotifyEachCheck() const { return m_notifyEachCheck; }
    wxStaticText* ParallelLabel() const { return m_parallelLabel; }
    wxSpinCtrl* ParallelSpin() const { return m_parallelSpin; }
    wxStaticText* ParallelUnitLabel() const { return m_parallelUnitLabel; }
    wxChoice* WhenDoneChoice() const { return m_whenDoneChoice; }
    wxCheckBox* CheckFullyCheck() const { return m_checkFullyCheck; }
    wxCheckBox* TrashInputsCheck() const { return m_trashInputsCheck; }
    wxButton* BatchButton() const { return m_batchButton; }
    wxButton* RunFailedButton() const { return m_runFailedButton; }
    wxButton* ExecuteButton() const { return m_executeButton; }
    wxButton* QuitButton() const { return m_quitButton; }
    wxButton* HelpButton() const { return m_helpButton; }
    wxStaticText* WhyNotReadyText() const { return m_whyNotReadyText; }

private:
    void CreateOptions(wxSizer* panelSizer);
    void CreateCheckOptions(wxSizer* executionSizer);
    void CreateButtonRow(wxSizer* panelSizer, int batchId);

    std::function<void()> m_runFailedAgain;
    wxStaticBox* m_group = nullptr;
    wxCheckBox* m_hideConsoleCheck = nullptr;
    wxCheckBox* m_notifyEachCheck = nullptr;
    wxCheckBox* m_checkFullyCheck = nullptr;
    wxCheckBox* m_trashInputsCheck = nullptr;
    wxStaticText* m_parallelLabel = nullptr;
    wxSpinCtrl* m_parallelSpin = nullptr;
    wxStaticText* m_parallelUnitLabel = nullptr;
    wxButton* m_batchButton = nullptr;
    wxStaticText* m_whenDoneLabel = nullptr;
    wxChoice* m_whenDoneChoice = nullptr;
    wxButton* m_runFailedButton = nullptr;
    wxStaticText* m_whyNotReadyText = nullptr;
    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_executeButton = nullptr;
    wxButton* m_quitButton = nullptr;
    wxButton* m_helpButton = nullptr;

    // The values the controls' validators bind.
    bool m_hideConsole = false;
    bool m_notifyEach = true;
    int m_maxParallel = 1;  // files run at once
    bool m_checkFully = false;
    bool m_trashInputs = false;
};

#endif

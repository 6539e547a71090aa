#ifndef QUORVID_MAINFRAME_H
#define QUORVID_MAINFRAME_H

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/string.h>

#include <memory>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxPanel;
class wxRadioButton;
class wxStaticText;
class wxStatusBar;
class wxStdDialogButtonSizer;
class wxTextCtrl;
class Notifier;

struct FfmpegCommand;

// Command identifiers, allocated once at start-up in this order.
extern const int ID_STATUSBAR;
extern const int ID_BROWSE_IN;
extern const int ID_BROWSE_OUT;
extern const int ID_INPUT_FOLDER;
extern const int ID_BATCH;
extern const int ID_INDIVIDUAL;
extern const int ID_CONCATENATE;
extern const int ID_SEGMENT;
extern const int ID_INPUT_GROUP;
extern const int ID_LAST;
extern const int ID_ABOUT;

// The job kinds held in m_processType.
enum ProcessType
{
    Individual = 0,
    Concatenate = 1,
    Segment = 2
};

// The one main window: settings, controls and the jobs that run from it.
class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;

    bool Create();
    void CreateControls();

    // Event handlers.
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnBrowseIn(wxCommandEvent& event);
    void OnBrowseOut(wxCommandEvent& event);
    void OnInputFolder(wxCommandEvent& event);
    void OnBatch(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnProcessType(wxCommandEvent& event);
    void OnUpdateBatch(wxUpdateUIEvent& event);
    void OnUpdateExecute(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);

    // Jobs. The counters belong to the caller; toBatch writes the script
    // m_batchFile instead of running ffmpeg.
    int DoIndividual(int* failedCount, int* processedCount, bool toBatch);
    int DoConcatenate(int* failedCount, int* processedCount, bool toBatch);
    int RunFfmpeg(const FfmpegCommand& command);
    void DoNotify(wxString message, int flags, int timeout);

    // True when a job has everything it needs to run.
    bool CanRun() const;

    // Controls, in creation order.
    wxPanel* m_panel;
    wxButton* m_browseInButton;
    wxTextCtrl* m_inputFilesText;
    wxButton* m_browseOutButton;
    wxTextCtrl* m_outputFolderText;
    wxCheckBox* m_keepFileTimeCheck;
    wxButton* m_inputFolderButton;
    wxRadioButton* m_individualRadio;
    wxRadioButton* m_concatenateRadio;
    wxRadioButton* m_segmentRadio;
    wxStaticText* m_startTimeLabel;
    wxStaticText* m_endTimeLabel;
    wxTextCtrl* m_startTimeText;
    wxTextCtrl* m_endTimeText;
    wxStaticText* m_outputSpecLabel;
    wxTextCtrl* m_outputSpecText;
    wxStaticText* m_switchesLabel;
    wxComboBox* m_switchesCombo;
    wxCheckBox* m_hideConsoleCheck;
    wxCheckBox* m_notifyEachCheck;
    wxButton* m_batchButton;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_executeButton;
    wxButton* m_quitButton;
    wxButton* m_helpButton;

    // Settings and state.
    wxString m_inputFolder;
    wxString m_outputFolder;
    wxString m_batchFolder;
    wxString m_batchFile;
    wxArrayString m_inputFiles;
    wxString m_outputSpec;
    wxString m_switches;
    wxStatusBar* m_statusBar;
    int m_processType;
    wxString m_startTime;
    wxString m_endTime;
    bool m_keepFileTime;
    bool m_hideConsole;
    bool m_notifyEach;
    wxFileName m_helpFile;
    // Desktop notifications; released when the window closes.
    std::unique_ptr<Notifier> m_notifier;

private:
    void FillPresets();
    void ShowInputFiles();
    // Splits m_switches into arguments; on unbalanced quotes reports the
    // error for the job and returns false.
    bool SplitSwitchesForJob(wxArrayString& switches);
    // The two messages for an ffmpeg that could not be started.
    void ReportStartFailure();
    // The overwrite prompt of a job, shown with the normal cursor.
    int AskOverwriteDuringJob(const wxString& outputPath, bool* applyToAll, bool declineAsCancel);
    // Moves the output to its first free numbered name; on failure reports
    // it, clears outputPath and returns false.
    bool UseNumberedOutput(wxFileName& output, wxString& outputPath);

    wxDECLARE_EVENT_TABLE();
};

#endif

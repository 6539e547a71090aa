#ifndef QUORVID_MAINFRAME_H
#define QUORVID_MAINFRAME_H

#include "engine/settings/whendone.h"
#include "engine/job/job.h"
#include "ui/mainwindow/jobkindpanel.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/jobcontroller.h"
#include "ui/mainwindow/outputfolderpanel.h"
#include "ui/mainwindow/switchespanel.h"
#include "ui/widgets/steadyframe.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class ListingQueue;
struct ListedInputs;
enum class NameCheck;
class FolderShower;
class PrivateTempFolder;
class SampleTry;
class ProgressPanel;
class WhenDoneWindow;
struct DuplicateName;
struct JobSettings;
class wxBoxSizer;
class wxSizer;
class wxPanel;
class wxStatusBar;

// Command identifiers, allocated once at start-up in this order.
extern const int ID_STATUSBAR;
extern const int ID_BROWSE_IN;
extern const int ID_BROWSE_OUT;
extern const int ID_INPUT_FOLDER;
extern const int ID_BATCH;
extern const int ID_INPUT_GROUP;
extern const int ID_LAST;
extern const int ID_ABOUT;

// The one main window: its panels, menu and status bar; the jobs that run
// from it belong to its job controller.
class MainFrame : public SteadyFrame, private JobController::Window
{
public:
    MainFrame();
    ~MainFrame() override;

    bool Create();
    void CreateControls();
    // The panels, one a group of the window, in their order.
    void CreateGroups(wxSizer* contentSizer);
    // Lays the window out again and fits it to what it holds.
    void FitAll();
    // Only the groups' own titles are bold.
    void EmboldenGroupTitles();

    // Event handlers.
    void OnAbout(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnBrowseIn(wxCommandEvent& event);
    void OnBrowseOut(wxCommandEvent& event);
    void OnInputFolder(wxCommandEvent& event);
    void OnAddIn(wxCommandEvent& event);
    void OnRemoveInputs(wxCommandEvent& event);
    void OnRemoveAllInputs(wxCommandEvent& event);
    void OnBatch(wxCommandEvent& event);
    void OnExecute(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnProcessType(wxCommandEvent& event);
    void OnUpdateBatch(wxUpdateUIEvent& event);
    void OnUpdateExecute(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);
    // The list's rows: their order and what the last job did to them.
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnMoveTo(wxCommandEvent& event);
    void OnSortByName(wxCommandEvent& event);
    void OnOpenOutput(wxCommandEvent& event);
    void OnShowInFolder(wxCommandEvent& event);
    void OnRunFailedAgain(wxCommandEvent& event);
    void OnCopyCommand(wxCommandEvent& event);
    void OnTry(wxCommandEvent& event);

    // Jobs: the settings are taken once when a job starts; an Execute then
    // runs from the event loop until it reports its end.
    JobSettings CaptureJobSettings() const override;
    bool IsJobRunning() const { return m_jobs && m_jobs->IsRunning(); }
    // The settings controls (everything but a job's progress and Stop).
    void EnableSettings(bool enable) override;
    // The progress of a running Execute, with its Stop; null before the
    // first one.
    ProgressPanel* GetProgressPanel() const { return m_progressPanel; }
    // Every notification of the program goes through the job controller.
    void DoNotify(wxString message, int flags, int timeout)
    {
        if (m_jobs)
            m_jobs->DoNotify(message, flags, timeout);
    }

    // The action chosen under "When done:".
    WhenDoneAction ChosenWhenDone() const { return m_jobs->ChosenWhenDone(); }
    // The countdown after a job, while it shows; null otherwise.
    WhenDoneWindow* GetWhenDoneWindow() const { return m_jobs->GetWhenDoneWindow(); }
    // What starts, follows and ends the jobs.
    JobController& Jobs() const { return *m_jobs; }

    // True when a job has everything it needs to run.
    bool CanRun() const;
    // Why a job cannot start yet, in one sentence; empty when it can.
    wxString WhyCannotRun() const;

    // Names for screen readers, label links, keyboard shortcuts.
    void SetUpAccessibility();
    // Ctrl+Q and F1.
    void BindKeys();
    // The focus comes back to the control that had it after a message box.
    void KeepFocusAcrossMessageBoxes();
    // The run condition follows each change of a text at once.
    void FollowTextChanges();
    // Fixed size when the window fits the screen's work area; otherwise
    // resizable with scrolling content.
    void FitToScreen();
    // Side by side or one above the other, as the window's width allows.
    void ArrangeForWidth();
    void BindArrangeForWidth();
    // The first size: wide enough for Process Type and Specifications side
    // by side and tall enough for kFirstRows rows of the list, as far as the
    // work area allows.
    void GrowToShowTheBatch();
    static constexpr int kFirstRows = 8;
    // The client width from which Process Type and Specifications stand
    // side by side.
    int SideBySideWidth() const;
    // Adds dropped files and folders to the input list (a folder stands for
    // the regular files directly inside it); false when nothing was added.
    bool AddDroppedNames(const wxArrayString& names);
    // Makes the files named on the command line the inputs;
    // relative names are taken from `workingFolder`.
    void OpenCommandLineFiles(const wxArrayString& given, const wxString& workingFolder);

    // The "Input Files:" group: the list and its buttons.
    InputFilesPanel& InputFiles() const { return *m_inputFilesPanel; }
    // The "Process Type:" group: the job's kind and the segment's times.
    JobKindPanel& KindGroup() const { return *m_jobKindPanel; }
    // The "Output Folder:" group.
    OutputFolderPanel& OutputFolder() const { return *m_outputFolderPanel; }
    // The "Specifications:" group: output name, switches, presets, command line, Try.
    SwitchesPanel& SwitchesGroup() const { return *m_switchesPanel; }

    // The "Execution:" group with the buttons under it.
    ExecutionPanel& Execution() const { return *m_executionPanel; }

    // The command line shown follows the settings a moment after each change.
    void SchedulePreview();
    void RefreshPreview();
    // The trial running or last run, if any.
    SampleTry* CurrentTry() const { return m_try.get(); }

    // The program is asked to end (a signal): what runs is stopped as its
    // Stop does; `force` ends it at once.
    void StopForExit(bool force);
    // Whether an ffmpeg of a job or of Try is still winding down.
    bool IsWindingDown() const;
    // Lets go of the job, Try and their temporary folders.
    void ReleaseForExit();

    // Test surface: what GUI tests read of the frame itself.
    // The scrolling panel that holds every group.
    wxPanel* SettingsArea() const { return m_panel; }
    // ffmpeg's manual, as found beside ffmpeg on PATH.
    const wxFileName& HelpFile() const { return m_helpFile; }

private:
    wxWindow* AsWindow() override { return this; }
    ProgressPanel* ShowProgressPanel(bool show) override;

    // Controls, in creation order.
    wxPanel* m_panel = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxFileName m_helpFile;
    InputFilesPanel* m_inputFilesPanel = nullptr;
    JobKindPanel* m_jobKindPanel = nullptr;
    OutputFolderPanel* m_outputFolderPanel = nullptr;
    SwitchesPanel* m_switchesPanel = nullptr;
    // Execute, Run failed again and Create Batch File, from start to summary.
    std::unique_ptr<JobController> m_jobs;
    ProgressPanel* m_progressPanel = nullptr;
    // What EnableSettings(false) disabled, for putting back.
    std::vector<int> m_disabledMenus;
    // Show in folder's requests to the file manager; made at the first.
    std::unique_ptr<FolderShower> m_folderShower;
    ExecutionPanel* m_executionPanel = nullptr;

    void ShowInputFiles();
    void MoveSelected(int step);
    void BindRowCommands();
    // Process Type and Specifications.
    wxBoxSizer* m_middleRow = nullptr;
    void CreateSwitchesGroup(wxSizer* row);
    // The command line follows the settings' changes.
    void BindPreview();
    void OnTryEnded(SampleTry& trial);
    // The list's row a per-file Try samples, and the Try button's tooltip naming it.
    size_t TryInputIndex() const;
    void ShowTryInput();
    wxTimer m_previewTimer;
    // A folder per trial, each removed with its sample when the window goes;
    // declared before the trial, so that its ffmpeg has ended by then.
    std::vector<std::unique_ptr<PrivateTempFolder>> m_tryFolders;
    std::unique_ptr<SampleTry> m_try;
    // The input picker, opening where the last inputs came from; true when
    // files were picked.
    bool PickInputFiles(const wxString& wildcard, const wxString& message, wxArrayString& picked);
    // Lists the names handed over (at once, or off the event loop when
    // that takes long), merges them into the inputs and shows the list;
    // `then` follows with what was listed.
    void AddInputNames(const wxArrayString& names, NameCheck check,
                       std::function<void(const ListedInputs&)> then = nullptr);
    // Shows a listing's result; with no output folder yet, the output
    // folder becomes the first input's.
    void ApplyAddedFiles(const ListedInputs& listed);
    // Lists names into the input list, one request after another.
    ListingQueue& Listing();
    std::unique_ptr<ListingQueue> m_listing;
    // One warning naming everything that was not added.
    void ReportSkippedNames(const wxArrayString& skipped);
    // One warning naming each file not added because it is listed already
    // under another name, with that name.
    void ReportDuplicateNames(const std::vector<DuplicateName>& duplicates);

    wxDECLARE_EVENT_TABLE();
};

#endif

#ifndef QUORVID_MAINFRAME_H
#define QUORVID_MAINFRAME_H

#include "engine/settings/whendone.h"
#include "engine/job/batchrows.h"
#include "engine/job/job.h"
#include "ui/mainwindow/jobkindpanel.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/jobwindow.h"
#include "ui/mainwindow/outputfolderpanel.h"
#include "ui/mainwindow/switchespanel.h"
#include "ui/widgets/steadyframe.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class FocusKeeper;
class ListingQueue;
struct ListedInputs;
enum class NameCheck;
class FolderShower;
class JobRun;
class PrivateTempFolder;
class SampleTry;
class ProgressPanel;
class SessionActions;
class WhenDoneWindow;
struct DuplicateName;
struct JobSettings;
class wxBoxSizer;
class wxSizer;
class wxPanel;
class wxStatusBar;
class Notifier;

// Command identifiers, allocated once at start-up in this order.
extern const int ID_STATUSBAR;
extern const int ID_BROWSE_IN;
extern const int ID_BROWSE_OUT;
extern const int ID_INPUT_FOLDER;
extern const int ID_BATCH;
extern const int ID_INPUT_GROUP;
extern const int ID_LAST;
extern const int ID_ABOUT;

// The one main window: settings, controls and the jobs that run from it.
class MainFrame : public SteadyFrame, public JobWindow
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
    JobSettings CaptureJobSettings() const;
    bool IsJobRunning() const;
    // The settings controls (everything but a job's progress and Stop).
    void EnableSettings(bool enable) override;
    // The progress of a running Execute, with its Stop; null before the
    // first one.
    ProgressPanel* GetProgressPanel() const { return m_progressPanel; }
    // Every notification of the program goes through here.
    void DoNotify(wxString message, int flags, int timeout) override;
    wxWindow* AsWindow() override { return this; }

    // The action chosen under "When done:".
    WhenDoneAction ChosenWhenDone() const;
    // The countdown after a job, while it shows; null otherwise.
    WhenDoneWindow* GetWhenDoneWindow() const;

    // True when a job has everything it needs to run.
    bool CanRun() const;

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

    // Controls, in creation order.
    wxPanel* m_panel;
    // The "Execution:" group with the buttons under it.
    ExecutionPanel& Execution() const { return *m_executionPanel; }

    // Settings and state.
    wxString m_inputFolder;
    wxString m_batchFolder;
    wxString m_batchFile;
    wxArrayString m_inputFiles;
    // The user has moved rows: additions go to the end, not into order.
    bool m_arrangedByHand = false;
    // What the last job did to each input; the list shows it.
    BatchRows m_batchRows;
    wxStatusBar* m_statusBar;
    wxFileName m_helpFile;
    // How long the countdown before the "When done:" action lasts, in
    // seconds; tests shorten it.
    int m_whenDoneSeconds = 60;
    // Desktop notifications; released when the window closes.
    std::unique_ptr<Notifier> m_notifier;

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

private:
    InputFilesPanel* m_inputFilesPanel = nullptr;
    JobKindPanel* m_jobKindPanel = nullptr;
    OutputFolderPanel* m_outputFolderPanel = nullptr;
    SwitchesPanel* m_switchesPanel = nullptr;
    // The Execute that is running, or has just ended.
    std::unique_ptr<JobRun> m_job;
    ProgressPanel* m_progressPanel = nullptr;
    // What EnableSettings(false) disabled, for putting back.
    std::vector<int> m_disabledMenus;
    // Where the focus goes back to when the running job ends.
    std::unique_ptr<FocusKeeper> m_jobFocus;
    // Suspending and powering off through logind, and what it permits.
    std::unique_ptr<SessionActions> m_sessionActions;
    // Show in folder's requests to the file manager; made at the first.
    std::unique_ptr<FolderShower> m_folderShower;
    ExecutionPanel* m_executionPanel = nullptr;
    std::vector<WhenDoneAction> m_whenDoneOffered;
    wxWeakRef<wxWindow> m_whenDoneWindow;

    void ShowInputFiles();
    // Runs a job with `settings`; `retry`: over the failed rows of the last.
    void StartJob(const JobSettings& settings, bool retry);
    // The rows whose state changed are redrawn, and Run failed again follows.
    void ShowRowChanges();
    // The job's settings or the list changed: the last job's states go.
    void ForgetRowStates();
    void OnRowTimer(wxTimerEvent& event);
    void MoveSelected(int step);
    void BindRowCommands();
    // Process Type and Specifications.
    wxBoxSizer* m_middleRow = nullptr;
    // Refreshes the running rows' percentages while a job runs.
    wxTimer m_rowTimer;
    void CreateSwitchesGroup(wxSizer* row);
    // The command line follows the settings' changes.
    void BindPreview();
    void OnTryEnded(SampleTry& trial);
    wxTimer m_previewTimer;
    // A folder per trial, each removed with its sample when the window goes;
    // declared before the trial, so that its ffmpeg has ended by then.
    std::vector<std::unique_ptr<PrivateTempFolder>> m_tryFolders;
    std::unique_ptr<SampleTry> m_try;
    // The heading and summary of an Execute that has ended.
    void OnJobEnded(const JobRun& run, JobEnding ending);
    void ShowProgressPanel(bool show);
    // Asks logind what the session may do, and offers that when it answers.
    void SetUpWhenDone();
    void OfferWhenDone(const std::vector<WhenDoneAction>& actions);
    // The countdown to `action`, showing the job's summary.
    void StartWhenDone(WhenDoneAction action, const wxString& summary);
    void CancelWhenDone();
    void DoWhenDone(WhenDoneAction action);
    // Lists the names handed over (at once, or off the event loop when
    // that takes long), merges them into m_inputFiles and shows the list;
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

#ifndef QUORVID_JOBCONTROLLER_H
#define QUORVID_JOBCONTROLLER_H

// What starts a job, follows it and words its end: Execute, Run failed
// again and Create Batch File, the list's rows while a job runs, the
// desktop's notifications and what is to follow a job ("When done:").
// It owns no controls: it reads and tells the panels through their own
// interfaces, and asks the rest of the window through JobController::Window.

#include "engine/job/batchrows.h"
#include "engine/job/job.h"
#include "engine/settings/whendone.h"
#include "ui/desktop/notifier.h"
#include "ui/mainwindow/jobwindow.h"

#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class DockProgress;
class ExecutionPanel;
class FolderShower;
class FocusKeeper;
class InputFilesPanel;
class JobRun;
class OutputFolderPanel;
class ProgressPanel;
class SessionActions;
class WhenDoneWindow;
struct JobSettings;

class JobController : private JobWindow
{
public:
    // What the controller needs of the window beyond its panels.
    class Window
    {
    public:
        virtual wxWindow* AsWindow() = 0;
        // Every control but a job's progress and Stop.
        virtual void EnableSettings(bool enable) = 0;
        // The settings as the controls hold them now.
        virtual JobSettings CaptureJobSettings() const = 0;
        // Shows or hides the progress of a running job; null when hidden
        // before one was ever shown.
        virtual ProgressPanel* ShowProgressPanel(bool show) = 0;

    protected:
        ~Window() = default;
    };

    JobController(Window& window, InputFilesPanel& inputs, OutputFolderPanel& output, ExecutionPanel& execution);
    ~JobController();
    JobController(const JobController&) = delete;
    JobController& operator=(const JobController&) = delete;

    // Desktop notifications, from the window's showing to its closing.
    void SetUpNotifications(const wxString& appName);
    void ReleaseNotifications();
    void DoNotify(wxString message, int flags, int timeout) override;

    // Execute: the job the settings describe, over every input.
    void Execute();
    // Runs the last job again over the inputs that failed in it.
    void RunFailedAgain();
    // Create Batch File: the job's commands saved as a shell script.
    void CreateBatchFile();
    bool IsRunning() const;

    // What the last job did to each input; the list shows it.
    const BatchRows& Rows() const { return m_batchRows; }
    // The job's settings or the list changed: the last job's states go.
    void ForgetRowStates();

    // Asks logind what the session may do, and offers that when it answers.
    void SetUpWhenDone();
    void OfferWhenDone(const std::vector<WhenDoneAction>& actions);
    // The action chosen under "When done:".
    WhenDoneAction ChosenWhenDone() const;
    // The countdown after a job, while it shows; null otherwise.
    WhenDoneWindow* GetWhenDoneWindow() const;
    void CancelWhenDone();

    // The program is asked to end: the job is stopped as its Stop does;
    // `force` ends it at once.
    void StopForExit(bool force);
    // Whether an ffmpeg of the job is still winding down.
    bool IsWindingDown() const;
    // Lets go of the job, its runs and their temporary outputs.
    void ReleaseJob();

    // Test surface: what GUI tests set and read.
    // How long the countdown before the "When done:" action lasts.
    void SetWhenDoneSeconds(int seconds) { m_whenDoneSeconds = seconds; }
    // Where Create Batch File's picker opens, and the name it offers.
    void SetBatchFolder(const wxString& folder) { m_batchFolder = folder; }
    void SetBatchFile(const wxString& name) { m_batchFile = name; }
    // The notifications' sender; null once the window has closed.
    const Notifier* Notifications() const { return m_notifier.get(); }

private:
    // What the job's runs need of the window: the window's parent and
    // settings, this controller's notifications.
    wxWindow* AsWindow() override { return m_window.AsWindow(); }
    void EnableSettings(bool enable) override { m_window.EnableSettings(enable); }

    // The output folder is there, or the user has been told it is not.
    bool OutputFolderExists() const;
    // Runs a job with `settings`; `retry`: over the failed rows of the last.
    void StartJob(const JobSettings& settings, bool retry);
    // The heading and summary of a job that has ended.
    void OnJobEnded(const JobRun& run, JobEnding ending);
    // The summary said in the log, or shown by the countdown to `whenDone`.
    void ReportEnd(const JobRun& run, JobEnding ending, WhenDoneAction whenDone, bool countdown);
    // The rows whose state changed are redrawn, and Run failed again follows.
    void ShowRowChanges();
    void OnRowTimer();
    // The countdown to `action`, showing the job's summary.
    void StartWhenDone(WhenDoneAction action, const wxString& summary);
    void DoWhenDone(WhenDoneAction action);
    // The desktop's side (jobcontroller_desktop.cpp): the dock's progress,
    // and the end's notification with its buttons (Open output for a
    // single output, Show in folder, Run failed again after failures).
    void ShowDockProgress();
    void ClearDockProgress();
    wxArrayString OutputsOf(const JobRun& run) const;
    std::vector<Notifier::Action> EndActions(const JobRun& run);
    void NotifyEnd(const wxString& message, const JobRun& run);

    Window& m_window;
    InputFilesPanel& m_inputs;
    OutputFolderPanel& m_output;
    ExecutionPanel& m_execution;
    // The Execute that is running, or has just ended.
    std::unique_ptr<JobRun> m_job;
    BatchRows m_batchRows;
    // Refreshes the running rows' percentages while a job runs.
    wxTimer m_rowTimer;
    // Where the focus goes back to when the running job ends.
    std::unique_ptr<FocusKeeper> m_jobFocus;
    // Desktop notifications; released when the window closes.
    std::unique_ptr<Notifier> m_notifier;
    // The running job's progress on the dock.
    std::unique_ptr<DockProgress> m_dock;
    // Shows an output in its folder for the end's notification.
    std::unique_ptr<FolderShower> m_folderShower;
    // Suspending and powering off through logind, and what it permits.
    std::unique_ptr<SessionActions> m_sessionActions;
    std::vector<WhenDoneAction> m_whenDoneOffered;
    wxWeakRef<wxWindow> m_whenDoneWindow;
    // How long the countdown before the "When done:" action lasts, in seconds.
    int m_whenDoneSeconds = 60;
    wxString m_batchFolder;
    wxString m_batchFile;
};

#endif

#ifndef QUORVID_JOBRUN_H
#define QUORVID_JOBRUN_H

// The window's side of one job's run: the window as the job's host, and one
// Execute from start to end around the job's run session. The job
// controller makes one for each job and words its end.

#include "engine/job/batchrows.h"
#include "engine/job/job.h"
#include "engine/job/joboutcome.h"
#include "engine/run/runlistener.h"
#include "engine/run/runsession.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <vector>

class JobConsole;
class SleepInhibitor;
class JobWindow;
class ProgressPanel;
class wxWindowDisabler;

// Questions as dialogs over the window, texts through the log (the status
// bar, and message boxes for errors), notifications through the window; a
// flood of per-file notifications is cut short.
class FrameJobHost : public JobHost
{
public:
    // `deferNotifications`: a run's host sends each notification from the
    // idle loop, once the next run has started; FlushNotifications() sends
    // what is still waiting, before the job's own last word.
    explicit FrameJobHost(JobWindow& frame, bool deferNotifications = false)
        : m_frame(frame), m_deferNotifications(deferNotifications)
    {
    }

    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override;
    void ShowStatus(const wxString& text) override;
    void ReportError(const wxString& text) override;
    void Notify(const wxString& message) override;
    // The session's Stop is the job's cancel.
    bool IsCancelled() const override { return false; }

    const NotificationLimiter& Limiter() const { return m_limiter; }
    void FlushNotifications();

private:
    JobWindow& m_frame;
    NotificationLimiter m_limiter;
    bool m_deferNotifications;
    std::vector<wxString> m_waitingNotifications;
    // Lets a queued send notice that this host has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One Execute in the main window: the session runs the job; this adapter
// disables the settings (Stop stays usable), holds messages while the job
// runs, shows it in the progress panel and one console, keeps the computer
// awake from the first run, keeps the list's rows, and tells `ended`.
class JobRun : private RunListener
{
public:
    using EndedHandler = std::function<void(const JobRun& run, JobEnding ending)>;

    JobRun(JobWindow& frame, ProgressPanel* panel, const JobSettings& settings, EndedHandler ended);
    ~JobRun() override;
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

    void Start();
    bool IsRunning() const { return m_session.IsRunning(); }
    // Stops the running commands and runs no further step; `force` does not
    // wait for ffmpeg to finish its files.
    void Cancel(bool force = false);

    const RunSession& Session() const { return m_session; }
    bool PerFileNotificationsCut() const { return m_host.Limiter().Suppressed(); }
    // Keeps `rows` up to date with each run's start and end (the job's
    // steps are the rows' steps); `changed` follows every change.
    void TrackRows(BatchRows& rows, std::function<void()> changed);
    void SetKnownDurations(const std::vector<double>& seconds) { m_session.SetKnownDurations(seconds); }

private:
    void RunBegan(const RunBegin& begin) override;
    void RunChecking(size_t step) override;
    void RunEnded(const RunFinish& finish) override;
    void StepKept(size_t step) override;
    void OnEnded(JobEnding ending);
    void ReleaseWindow();

    JobWindow& m_frame;
    ProgressPanel* m_panel;
    FrameJobHost m_host;
    wxWeakRef<JobConsole> m_console;
    RunSession m_session;
    EndedHandler m_ended;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    bool m_logSuspended = false;
    // Keeps the computer awake from the first run to the job's end.
    wxString m_awakeReason;
    std::unique_ptr<SleepInhibitor> m_awake;
    BatchRows* m_rows = nullptr;
    std::function<void()> m_rowsChanged;
};

#endif

#ifndef QUORVID_JOBRUN_H
#define QUORVID_JOBRUN_H

// The window's side of a job: the main frame as the job's host, the sink
// that runs each step's command, and one Execute from start to summary.

#include "app/core/batchrows.h"
#include "app/core/ffmpegprogress.h"
#include "app/core/job.h"
#include "app/core/joboutcome.h"
#include "app/core/runwatch.h"
#include "app/core/temporaryoutput.h"
#include "app/core/processrunner.h"

#include <wx/weakref.h>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

class JobConsole;
class SleepInhibitor;
class MainFrame;
class ProgressPanel;
class wxWindowDisabler;

// Questions as dialogs over the frame, texts through the log (the status
// bar, and message boxes for errors), notifications through the frame; a
// flood of per-file notifications is cut short.
class FrameJobHost : public JobHost
{
public:
    // `deferNotifications`: a run's host sends each notification from the
    // idle loop, once the next run has started; FlushNotifications() sends
    // what is still waiting, before the job's own last word.
    explicit FrameJobHost(MainFrame& frame, bool deferNotifications = false)
        : m_frame(frame), m_deferNotifications(deferNotifications)
    {
    }

    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override;
    void ShowStatus(const wxString& text) override;
    void ReportError(const wxString& text) override;
    void Notify(const wxString& message) override;
    bool IsCancelled() const override { return m_cancelled; }
    void OutputKept(size_t index) override
    {
        if (onOutputKept)
            onOutputKept(index);
    }

    // Told of each step not run because its output was kept.
    std::function<void(size_t index)> onOutputKept;

    void Cancel() { m_cancelled = true; }
    const NotificationLimiter& Limiter() const { return m_limiter; }
    void FlushNotifications();

private:
    MainFrame& m_frame;
    bool m_cancelled = false;
    NotificationLimiter m_limiter;
    bool m_deferNotifications;
    std::vector<wxString> m_waitingNotifications;
    // Lets a queued send notice that this host has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Runs each step's command through a runner of its own. Each run has a slot
// (its runner, what it tells about itself, its temporary output), keyed by
// a run id, so that several runs can be in flight at once. The launched
// command carries a progress descriptor and writes to a hidden temporary
// name that becomes the output only when ffmpeg succeeded.
class RunSink : public StepSink
{
public:
    // `console`: the job's console window, or null when consoles are hidden.
    RunSink(const JobSettings& settings, JobHost& host, JobConsole* console);
    ~RunSink() override;

    JobMode Mode() const override { return JobMode::Run; }
    void Take(const JobStep& step, JobDriver& driver) override;

    // Asks every running command to stop; `force` ends them without
    // waiting for ffmpeg to finish its files.
    void Stop(bool force);
    size_t Running() const { return m_slots.size(); }

    BatchEstimator& Estimator() { return m_estimator; }
    const BatchEstimator& Estimator() const { return m_estimator; }
    const FailureReport& Failures() const { return m_failures; }
    // Called with (n of count, name) as each run starts.
    std::function<void(size_t n, size_t count, const wxString& name)> onStepStarted;
    // Called with the step's index as its run starts, and as it ends with
    // the run's result, a failure's words (as in the job's summary) and the
    // step's output.
    std::function<void(size_t step)> onRunBegun;
    std::function<void(size_t step, int result, const wxString& reason, const wxString& output)> onRunEnded;

    // The descriptor the launched ffmpeg writes its progress to.
    static constexpr int kProgressFd = 3;

private:
    struct RunSlot : RunObserver
    {
        RunSink* sink = nullptr;
        int id = 0;  // the step's index: unique within the job
        JobStep step;
        wxString name;
        JobDriver* driver = nullptr;
        ProcessRunner runner;
        std::unique_ptr<RunWatch> watch;
        TemporaryOutput temp;
        // A join: inputs that ffmpeg said it could not open.
        bool join = false;
        std::string pendingLine;
        wxString unopened;
        double started = 0;

        void OnRunOutput(const char* data, size_t size) override;
        void OnRunProgress(const char* data, size_t size) override;
        void OnRunEnded(const RunResult& result) override;
    };

    void Finish(RunSlot& slot, const RunResult& result);
    // Ends a step before its run, as that file's failure.
    void Refuse(RunSlot& slot, const wxString& reason);
    // Once per output folder and job: temporary files of runs that died
    // with their program.
    void ClearLeftovers(const wxString& outputPath);
    void Bury(int id);

    const JobSettings m_settings;  // a copy: the job's settings are taken once
    JobHost& m_host;
    wxWeakRef<JobConsole> m_console;
    BatchEstimator m_estimator;
    FailureReport m_failures;
    std::map<int, std::unique_ptr<RunSlot>> m_slots;
    // Slots whose run has ended; freed once the runner's report returned.
    std::vector<std::unique_ptr<RunSlot>> m_ended;
    std::set<wxString> m_clearedFolders;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_stopped = false;
};

// One Execute: the settings disabled (Stop stays usable) and messages held
// while it runs, progress in the main window, one console for the whole
// job, the steps run from the event loop, then `ended` with the outcome.
class JobRun
{
public:
    using EndedHandler = std::function<void(const JobRun& run, int result)>;

    JobRun(MainFrame& frame, ProgressPanel* panel, const JobSettings& settings, EndedHandler ended);
    ~JobRun();
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

    void Start();
    bool IsRunning() const { return m_driver.IsRunning(); }
    // Stops the running commands and runs no further step; `force` does not
    // wait for ffmpeg to finish its files.
    void Cancel(bool force = false);

    int Processed() const { return m_job->Processed(); }
    int Failed() const { return m_job->Failed(); }
    int Skipped() const { return m_job->Skipped(); }
    int InputCount() const { return m_job->InputCount(); }
    bool WasStopped() const { return m_stopRequested; }
    const FailureReport& Failures() const { return m_sink.Failures(); }
    bool PerFileNotificationsCut() const { return m_host.Limiter().Suppressed(); }
    const BatchEstimator& Estimator() const { return m_sink.Estimator(); }
    // Keeps `rows` up to date with each run's start and end (the job's
    // steps are the rows' steps); `changed` follows every change.
    void TrackRows(BatchRows& rows, std::function<void()> changed);
    // Tells the estimator each input's duration known before the job
    // (negative: unknown), so the batch bar can use them from the start.
    void SetKnownDurations(const std::vector<double>& seconds);

private:
    void OnEnded(int result);
    void ReleaseWindow();

    MainFrame& m_frame;
    ProgressPanel* m_panel;
    FrameJobHost m_host;
    // Marks a kept file's row (set by TrackRows).
    std::function<void(size_t step)> m_onRowKept;
    wxWeakRef<JobConsole> m_console;
    RunSink m_sink;
    std::unique_ptr<Job> m_job;
    JobDriver m_driver;
    EndedHandler m_ended;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    bool m_logSuspended = false;
    bool m_stopRequested = false;
    // Keeps the computer awake from the first run to the job's end.
    wxString m_awakeReason;
    std::unique_ptr<SleepInhibitor> m_awake;
    bool m_join;
};

#endif

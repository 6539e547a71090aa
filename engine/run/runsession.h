#ifndef QUORVID_RUNSESSION_H
#define QUORVID_RUNSESSION_H

// One Execute of a job, from its first check to its end, without a window:
// the session owns the job (of the settings' kind), the driver that feeds
// the job's steps to the executor, the executor that runs them, the
// estimator of how far the batch has got and the report of failed files.
// Whoever shows it (a window, a test) is the job's host and adds
// listeners; the session's end comes as a JobEnding, once.
//
//   RunSession session(settings, host, ended);
//   session.AddListener(&console);           // runs began, output, ends
//   session.SetKnownDurations(durations);    // optional, per input
//   session.Start();                          // returns at once; the rest
//                                             // comes from the event loop
//   ... session.Stop(false) on the user's Stop ...
//   ended(JobEnding) -> Processed(), Failed(), Failures() for the summary

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/job/job.h"
#include "engine/job/joboutcome.h"
#include "engine/run/runexecutor.h"
#include "engine/run/runlistener.h"

#include <functional>
#include <memory>
#include <vector>

class RunSession
{
public:
    using EndedHandler = std::function<void(JobEnding ending)>;

    RunSession(const JobSettings& settings, JobHost& host, EndedHandler ended);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    void AddListener(RunListener* listener) { m_executor.AddListener(listener); }
    void RemoveListener(RunListener* listener) { m_executor.RemoveListener(listener); }
    // Each input's duration known before the job (negative: unknown), so
    // the batch's bar can use them from the start.
    void SetKnownDurations(const std::vector<double>& seconds);

    void Start();
    bool IsRunning() const { return m_driver.IsRunning(); }
    // How many steps' runs have started and not ended yet.
    size_t RunsInFlight() const { return m_executor.Running(); }
    // Stops the running commands and starts no further step; `force` does
    // not wait for ffmpeg to finish its files.
    void Stop(bool force = false);
    bool WasStopped() const { return m_stopRequested; }

    int Processed() const { return m_job->Processed(); }
    int Failed() const { return m_job->Failed(); }
    int Skipped() const { return m_job->Skipped(); }
    int InputCount() const { return m_job->InputCount(); }
    // Inputs neither processed, failed nor skipped.
    int Cancelled() const { return InputCount() - Processed() - Failed() - Skipped(); }
    const FailureReport& Failures() const { return m_failures; }
    // Unfinished files of earlier runs that the job removed.
    int LeftoversRemoved() const { return m_executor.LeftoversRemoved(); }
    // Files done in software after their hardware encoder failed.
    int FellBack() const { return m_executor.FellBack(); }
    // The job's own temporary outputs that could not be removed, each with why.
    const std::vector<StrandedFile>& Stranded() const { return m_executor.Stranded(); }
    // What the checks of the outputs found, and the Trash option did.
    const CheckTally& Checks() const { return m_executor.Checks(); }
    const BatchEstimator& Estimator() const { return m_estimator; }
    const JobSettings& Settings() const { return m_job->Settings(); }

    // The job's outcome once it has ended that way.
    JobOutcome Outcome(JobEnding ending) const;

private:
    // The job's host as the job sees it: the session's Stop is its cancel,
    // and a kept output weighs nothing in the estimate.
    class Host : public JobHost
    {
    public:
        Host(RunSession& session, JobHost& outer) : m_session(session), m_outer(outer) {}
        Answer AskOverwrite(const wxString& outputPath, bool offerAll) override
        {
            return m_outer.AskOverwrite(outputPath, offerAll);
        }
        void OutputKept(size_t index) override;
        void ShowStatus(const wxString& text) override { m_outer.ShowStatus(text); }
        void ReportError(const wxString& text) override { m_outer.ReportError(text); }
        void Notify(const wxString& message) override { m_outer.Notify(message); }
        bool IsCancelled() const override { return m_session.m_stopRequested || m_outer.IsCancelled(); }

    private:
        RunSession& m_session;
        JobHost& m_outer;
    };

    void OnDriverEnded(int result);

    Host m_host;
    std::unique_ptr<Job> m_job;
    BatchEstimator m_estimator;
    FailureReport m_failures;
    RunExecutor m_executor;
    JobDriver m_driver;
    EndedHandler m_ended;
    bool m_stopRequested = false;
};

#endif

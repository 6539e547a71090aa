#ifndef QUORVID_RUNEXECUTOR_H
#define QUORVID_RUNEXECUTOR_H

// Runs a job's steps, each through a process runner of its own, so several
// can be in flight at once. A step's output is written under a hidden
// temporary name that becomes the output only when ffmpeg succeeded (and
// the job kind's own check agrees); what goes wrong becomes that file's
// failure, with its reason, in the job's failure report. Listeners hear of
// each run's start, output and end; the estimator of each run's progress.
//
//   driver -> Take(step)      refuse a non-file in the output's place,
//                             remove abandoned leftovers, create the
//                             temporary output, start ffmpeg
//   runner -> output          watch (banner, tail), kind's check, listeners
//   runner -> progress        watch -> estimator
//   runner -> ended           discard a failed run's output, failure
//                             report, listeners, driver.StepDone(step, outcome)
//                             or, for a run that succeeded:
//                             driver.RunOver(step) (the next may start),
//                             commit on a thread of its own (fsync, rename,
//                             the folder's fsync shared with commits close by),
//                             then, back in the event loop, the rest as above:
//                             a step is told done only once its output is on disk.
//                             Before the commit the output is checked
//                             (StepCheck, read by the media reader) while
//                             the next step runs; a failed check discards
//                             it, a passed one may move the input to the Trash

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/job/job.h"
#include "engine/job/joboutcome.h"
#include "engine/job/jobsummary.h"
#include "engine/run/leftoversweep.h"
#include "engine/run/outputcheck.h"
#include "engine/run/processrunner.h"
#include "engine/run/runlistener.h"
#include "engine/run/runwatch.h"
#include "engine/run/stepcheck.h"
#include "engine/run/tellingorder.h"
#include "engine/run/temporaryoutput.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class RunExecutor : public StepSink
{
public:
    // `job` says how its steps are named and checked; the estimator and
    // the failure report are the session's and outlive the executor.
    RunExecutor(const Job& job, JobHost& host, BatchEstimator& estimator, FailureReport& failures);
    // Runs still going are killed with their groups; their temporary
    // outputs are removed.
    ~RunExecutor() override;
    RunExecutor(const RunExecutor&) = delete;
    RunExecutor& operator=(const RunExecutor&) = delete;

    void AddListener(RunListener* listener);
    void RemoveListener(RunListener* listener);
    // Tells every listener that `step` was not run (its output was kept).
    void TellKept(size_t step);

    JobMode Mode() const override { return JobMode::Run; }
    void Take(const JobStep& step, JobDriver& driver) override;

    // Asks every running command to stop; `force` ends them without
    // waiting for ffmpeg to finish its files.
    void Stop(bool force);
    // Runs going, and those over whose outputs are still being committed.
    size_t Running() const { return m_runs.size() + m_committing.size(); }

    // Unfinished files of earlier runs removed before this job's runs.
    int LeftoversRemoved() const;
    // This job's temporary outputs that could not be removed.
    const std::vector<StrandedFile>& Stranded() const { return m_stranded; }
    // Files done with the software encoder after their hardware one failed.
    int FellBack() const { return m_fellBack; }
    // What the checks of the outputs found.
    const CheckTally& Checks() const { return m_checks; }

    // The descriptor the launched ffmpeg writes its progress to.
    static constexpr int kProgressFd = 3;

    // How long a stopped ffmpeg may take to finish its file before it is
    // forced, for a run `ranSeconds` old: a slow encoder that ran long has
    // more queued frames to flush. A run into a temporary output, which is
    // thrown away once stopped, gets only a short grace instead.
    static int StopGraceMs(double ranSeconds, bool outputDiscarded);

private:
    struct Run;

    // Refuses anything but a regular file where the output goes and, where
    // it suits, points the launched output at a fresh temporary file; false
    // when the step has been refused.
    bool PrepareOutput(Run& run, wxString& launchedOutput);
    void TellBegan(const Run& run);
    // Starts the step's command into its output; false when the step has
    // been refused or could not start (it has then ended).
    void Launch(Run& run);
    // After a hardware encoder's device failed: the same file once more
    // with the preset's software switches;
    // false when that does not apply.
    bool RetryInSoftware(Run& run, const wxString& reason);
    // Ends a step before its run, as that file's failure.
    void Refuse(Run& run, const wxString& reason);
    void Finish(Run& run, const RunResult& result);
    // Puts a succeeded run's output in place away from the event loop;
    // Committed follows in the loop.
    void Commit(Run& run, const RunResult& result);
    void Committed(size_t step, const TemporaryOutput::DiskCommit& done);
    // The step is over: its failure (if any) reported, the listeners told,
    // the driver answered.
    void End(Run& run, StepOutcome outcome, const wxString& reason, const RunResult& result,
             const wxString& output, const StepCheckResult& check = StepCheckResult());
    // ffmpeg exited 0: the output is read (and decoded) before its commit.
    void BeginCheck(Run& run, const RunResult& result);
    void Checked(size_t step, const OutputVerdict& verdict);
    // The step's place is held for the listeners and the next may start.
    void LetNextStart(Run& run);
    // The Trash option, after an output that passed plainly.
    void TrashInputs(const Run& run, StepCheckResult& check);
    void Count(const StepCheckResult& check);
    // The step's outcome and reason once its run has ended, with the
    // temporary output committed or discarded.
    StepOutcome Settle(Run& run, const RunResult& result, StepOutcome outcome, wxString& reason);
    // The run's own verdict, before its output is committed or discarded.
    StepOutcome Judge(const Run& run, const RunResult& result, wxString& reason) const;
    void Tell(const RunFinish& finish);
    void TellOutput(size_t step, const char* data, size_t size);
    // Before a run into `outputPath`: the temporary files that runs which
    // died with their program left in its folder (swept once per folder and
    // job), and those left for this very output.
    void ClearLeftovers(const wxString& outputPath);
    // Notes a temporary output that stayed after its run.
    void NoteStranded(const TemporaryOutput& temp);
    // The run's report to us is still on the stack: freed once it returned.
    void Bury(size_t step);

    const Job& m_job;
    JobHost& m_host;
    BatchEstimator& m_estimator;
    FailureReport& m_failures;
    std::vector<RunListener*> m_listeners;
    TellingOrder m_order;
    std::map<size_t, std::unique_ptr<Run>> m_runs;
    std::map<size_t, std::unique_ptr<Run>> m_committing;
    std::vector<std::unique_ptr<Run>> m_ended;
    std::map<wxString, LeftoverSweep> m_sweeps;  // by folder
    std::vector<StrandedFile> m_stranded;
    int m_fellBack = 0;
    // Reads the checked outputs and their inputs; started with the first.
    std::unique_ptr<StreamsReader> m_reader;
    CheckTally m_checks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

#endif

#ifndef QUORVID_JOB_H
#define QUORVID_JOB_H

// A job outside the window: its settings, the host it talks to, the sinks
// that take its steps, and the driver that feeds one to the other. Nothing
// here knows of windows; the main frame is one host, a unit test another.

#include "engine/ffmpeg/ffmpegcommand.h"
#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/files/fileidentity.h"
#include "engine/job/outputjudge.h"
#include "engine/run/outputcheck.h"
#include "engine/run/runresult.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The kinds a user can choose; the values are those of the window's radio
// buttons.
enum class JobKind
{
    Convert = 0,  // each file with the user's switches
    Join = 1,     // all files into one
    Cut = 2       // the same part of each file
};

// Everything a job reads, taken once from the window when it starts, so
// that nothing the window does later can change a running job.
struct JobSettings
{
    wxArrayString inputs;  // full paths, in the order they are processed
    wxString outputFolder;
    JobKind kind = JobKind::Convert;
    wxString outputSpec;   // per file: appended to the name; join: the output's name
    wxString switches;     // as typed
    wxString startTime;    // cut only
    wxString endTime;      // cut only
    bool keepFileTime = false;
    bool hideConsole = false;
    bool notifyEach = false;
    wxString scriptFile;   // where a script is written; empty for a run
    // What a script's line does when its output exists as it runs.
    ScriptExisting scriptExisting = ScriptExisting::Replace;
    // How many steps may run at once. 1: each output is named, asked about
    // and run before the next is looked at. More: every question is asked
    // first, in list order, then the runs overlap.
    int maxParallel = 1;
    // After each run that exits 0 its output is read back before it takes
    // its name; off only where that cost itself is measured.
    bool checkOutputs = true;
    // After each run: decode the output to its end and count the errors,
    // beyond reading its streams and duration.
    bool checkFully = false;
    // After a run whose output passed its check plainly: move the input
    // to the Trash (per-file jobs and cuts only).
    bool trashInputs = false;
};

// Run: each step's command is run and its outcome counted. Script: each
// step's command is written as a line of a script; nothing runs. Preview:
// the steps are only named, as for a script, and nothing is written at
// all (a join's list file is named, not made).
enum class JobMode
{
    Run,
    Script,
    Preview
};

// A step's outcome as the job's result has always been told it: the
// result of a job is its last step's.
enum : int
{
    kRunDone = 0,
    kRunNotStarted = -1,    // ffmpeg could not be started
    kRunInterrupted = 255,  // stopped by the user (ffmpeg's own exit status then)
    kRunFailed = 1          // this file failed (its reason is in the failure report)
};

// The one place where a step's outcome becomes that int.
int StepResultCode(StepOutcome outcome);

// How a job ended, for whoever started it.
enum class JobEnding
{
    Refused,     // ended before its first step and has said why: no summary follows
    Terminated,  // stopped, declined at a question, or its last step was skipped
    RanToEnd     // every step was taken; the counts tell how they went
};

// The one place where a job's result (-1, 255, or its last step's result)
// becomes how it ended.
JobEnding EndingOf(int jobResult);

// The side of a job that a user sees: the window, or a test.
class JobHost
{
public:
    enum Answer
    {
        Replace,     // this existing output only
        ReplaceAll,  // this one and every later one, without asking
        KeepAll,     // numbered names for this and every later one
        Skip,        // keep this existing output; its file is not run
        SkipAll,     // the same for this one and every later one, without asking
        Decline      // leave this output alone (the job decides what follows)
    };

    virtual ~JobHost() = default;

    // Asks whether `outputPath`, which exists, may be replaced. With
    // `offerAll` the answers ReplaceAll, Skip, SkipAll and Decline-as-Cancel
    // are offered (one question for many files), else Yes, No and KEEP ALL.
    virtual Answer AskOverwrite(const wxString& outputPath, bool offerAll) = 0;
    // The input of step `index` is not run: the user kept its existing output.
    virtual void OutputKept(size_t /*index*/) {}
    virtual void ShowStatus(const wxString& text) = 0;
    virtual void ReportError(const wxString& text) = 0;
    virtual void Notify(const wxString& message) = 0;
    // True once the user wants the job to end before its next step.
    virtual bool IsCancelled() const = 0;
};

// One step of a job, ready to run or to write, with what the job needs
// back when it has finished, so that several can be in flight at once.
struct JobStep
{
    FfmpegCommand command;
    wxString workingFolder;  // where the command runs; empty: anywhere
    size_t index = 0;        // its place in the job: the input's, for a per-file job
    wxFileName output;       // what it writes
    wxDateTime inputTime;    // carried over to the output; invalid: not kept
    int inputs = 1;          // how many input files it stands for
};

class JobDriver;

// Where a job's steps go.
class StepSink
{
public:
    virtual ~StepSink() = default;
    virtual JobMode Mode() const = 0;
    // After the job's own checks, before the first step; false ends the job
    // with -1 after the sink has reported why.
    virtual bool Open() { return true; }
    // Takes one step and reports its outcome to driver.StepDone(step, ...)
    // exactly once, at once or later (from the event loop). Several steps
    // may have been taken and not answered yet when the job runs them at
    // once. Before that, driver.RunOver(step) may say that the step's run
    // has ended and only its outcome is still being settled (its output
    // put on disk): the next step may start meanwhile.
    virtual void Take(const JobStep& step, JobDriver& driver) = 0;
    // After the last step, with the last step's result; returns it, or -1
    // when what the sink made is incomplete after all.
    virtual int Close(int lastResult) { return lastResult; }
};

// The part every job kind shares: validation of the whole job, input
// protection, the overwrite policy, what a run's result means, and the
// modification time carried from input to output. A kind adds how it names
// its outputs and what its steps are.
class Job
{
public:
    Job(const JobSettings& settings, JobMode mode, JobHost& host);
    virtual ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // The checks that refuse the whole job before anything is written or
    // run; false when the job ends here (it has reported why).
    virtual bool Prepare();
    // The next step, once its output is named and any question asked;
    // false when the job has no more steps.
    virtual bool NextStep(JobStep& step) = 0;
    // The outcome of a step NextStep gave.
    virtual void StepFinished(const JobStep& step, StepOutcome outcome) = 0;
    // Whether another step may start: false once the user has cancelled or
    // a run's result has ended the job.
    bool MayStart();
    // Steps are all named before the first runs: numbered names are
    // reserved for the job, and a name an earlier step will write counts
    // as existing.
    void PlanAhead() { m_planAhead = true; }
    // After the last step: the job's result. -1: it ended early and has
    // said why (no summary follows); 255: terminated, or its last step was
    // skipped; else the last step's result.
    virtual int Result() const { return m_stepResult; }
    // Once, when the job has ended with `result`.
    virtual void Ended(int /*result*/) {}

    // An earlier step's output that is being put in place (true) or is
    // done with (false): it counts as existing meanwhile.
    void SetSettling(const wxFileName& output, bool settling);

    int LastStepResult() const { return m_stepResult; }
    void SetLastStepResult(int result) { m_stepResult = result; }
    int Processed() const { return m_processed; }
    int Failed() const { return m_failed; }
    // Inputs not run because the user kept their existing outputs.
    int Skipped() const { return m_skipped; }
    int InputCount() const { return static_cast<int>(m_settings.inputs.GetCount()); }
    const JobSettings& Settings() const { return m_settings; }
    JobMode Mode() const { return m_mode; }

    // What each kind answers for itself, so that nothing that runs or
    // shows its steps needs to know which kind it is:
    // the steps' shapes, for weighing them against each other;
    virtual std::vector<StepShape> StepShapes() const = 0;
    // how many of its steps may run at once;
    virtual size_t MaxAtOnce() const = 0;
    // a step's name as the user sees it, on one line;
    virtual wxString StepName(const JobStep& step) const = 0;
    // where input `input`'s duration goes among the steps' inputs;
    struct InputPlace
    {
        size_t step = 0;
        size_t input = 0;
    };
    virtual InputPlace PlaceOfInput(size_t input) const = 0;
    // before a step's run: durations its run will not tell, read ahead;
    virtual void ReadAheadDurations(BatchEstimator& /*estimator*/, const JobStep& /*step*/) const {}
    // a check of a run's output that ffmpeg's own exit status misses (null: none).
    virtual std::unique_ptr<RunOutputCheck> MakeOutputCheck() const { return nullptr; }
    // what a step's finished output is judged against: its input, the
    // whole of it, and what the switches ask;
    virtual CheckPlan PlanCheck(const JobStep& step) const;
    // whether an input may go to the Trash once its output passed.
    virtual bool MayTrashInputs() const { return true; }

protected:
    enum class Existing
    {
        Go,     // write to `output` (it may have been renumbered)
        Skip,   // no output for this step
        Kept,   // the user keeps the existing output: the step is not run
        Stop    // the user ended the job
    };

    // Whether `output` exists, or an earlier step of a planned job writes
    // it, or one whose run is over is putting it in place.
    bool OutputExists(const wxFileName& output) const;
    // Marks `output` as written by a step of this job.
    void Reserve(const wxFileName& output);
    // The result of step `index`: the job's result is that of its last
    // step in list order, unless a result has stopped the job.
    void RecordResult(size_t index, int result);
    // Reports an output that would replace an input; true when it did.
    bool RefuseReplacedInput(const wxString& outputPath);
    // The overwrite policy for an output that exists (run mode only):
    // checks it may be written, asks unless an earlier answer holds for
    // all, renumbers it for KEEP ALL, and counts a kept one as skipped.
    Existing ResolveExisting(wxFileName& output, wxString& outputPath, bool offerAll);
    // Before a run: the input's time, when it is to be carried over.
    void ReadInputTime(const wxString& input, JobStep& step) const;
    // What a run's outcome means for the step's inputs and output; returns
    // false when the job must not go on (no further step starts).
    bool CountRun(const JobStep& step, StepOutcome outcome, bool interruptedFails);

    const JobSettings m_settings;
    const JobMode m_mode;
    JobHost& m_host;
    wxArrayString m_switches;  // split once
    wxString m_outputFolder;   // absolute
    int m_stepResult = 255;
    int m_processed = 0;
    int m_failed = 0;
    int m_skipped = 0;
    // The latest overwrite answer and whether it holds for later outputs.
    JobHost::Answer m_answer = JobHost::Replace;
    bool m_answerForAll = false;
    bool m_planAhead = false;
    // A result has ended the job, or the user cancelled it.
    bool m_stopped = false;
    bool m_cancelled = false;

private:
    // The first free numbered name that no step of the job has taken.
    bool NumberedName(wxFileName& output) const;

    std::unique_ptr<InputSet> m_inputSet;
    // Outputs the job's steps write (full paths), when planned ahead.
    std::set<wxString> m_reserved;
    // Outputs of steps whose runs are over, still being put in place.
    std::multiset<wxString> m_settling;
    size_t m_resultIndex = 0;
};

// The job for the settings' kind (engine/job/jobfactory.cpp); adding a kind means adding its class there.
std::unique_ptr<Job> MakeJob(const JobSettings& settings, JobMode mode, JobHost& host);

// Feeds a job's steps to a sink. A sink that answers at once (a script)
// runs the whole job inside Start; one that answers from the event loop (a
// run) continues it from there, so nothing ever waits. With more than one
// step allowed at once, every step is named (and every question asked)
// before the first is taken, then up to that many are in the sink at a
// time, started in list order.
class JobDriver
{
public:
    using EndedHandler = std::function<void(int result)>;
    JobDriver(Job& job, StepSink& sink, EndedHandler ended);

    void Start();
    // The sink's outcome for a step it was given.
    void StepDone(const JobStep& step, StepOutcome outcome);
    // The step's run is over and its outcome follows (StepDone): another
    // step may take its place, though none that writes the same output
    // until this one is done.
    void RunOver(const JobStep& step);
    bool IsRunning() const { return m_running; }
    // How many steps the sink has and has not answered yet.
    size_t InFlight() const { return m_inFlight.size() + m_settling.size(); }

private:
    void Continue();
    // The next step to take, or false when none may start now.
    bool NextToTake(JobStep& step);
    void End(int result);

    Job& m_job;
    StepSink& m_sink;
    EndedHandler m_ended;
    const size_t m_maxInFlight;
    bool m_running = false;
    bool m_inContinue = false;
    // Named, not yet taken (planned ahead only), and taken, not answered.
    std::vector<JobStep> m_planned;
    size_t m_nextPlanned = 0;
    std::map<size_t, JobStep> m_inFlight;
    // Runs over, outcomes not told yet.
    std::map<size_t, JobStep> m_settling;
    // Named one at a time: the next step, waiting for a settling one that
    // writes the same output.
    JobStep m_waiting;
    bool m_hasWaiting = false;

    bool WritesSettling(const wxFileName& output) const;
};

#endif

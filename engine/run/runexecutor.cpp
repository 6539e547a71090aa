#include "engine/run/runexecutor.h"

#include "engine/ffmpeg/hardwareencoders.h"
#include "engine/files/trash.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace
{
// However short the run so far, a stopped ffmpeg gets this long to finish
// its file before it is forced; a long run gets longer.
const int kMinStopGraceMs = 30000;
const int kMaxStopGraceMs = 300000;
// A run whose output is a temporary file (removed anyway) gets this long
// to end on SIGINT before it is killed.
const int kDiscardedStopGraceMs = 2000;
// Forced: SIGTERM, then this long before SIGKILL.
const int kForcedTerminateGraceMs = 1000;

// Where an output goes, nothing but a regular file may be in the way: a
// folder, a device or a pipe there would only be found after the whole
// encode, or be written into.
bool BlockedByNonFile(const wxString& outputPath)
{
    struct stat info;
    return stat(outputPath.fn_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool HoldsData(const wxString& path)
{
    struct stat info;
    return stat(path.fn_str(), &info) == 0 && info.st_size > 0;
}
}

// One step's run: what it tells about itself reaches the executor.
struct RunExecutor::Run : RunObserver
{
    RunExecutor* executor = nullptr;
    JobStep step;
    wxString name;
    JobDriver* driver = nullptr;
    ProcessRunner runner;
    std::unique_ptr<RunWatch> watch;
    std::unique_ptr<RunOutputCheck> check;
    // Shared with a commit's thread, which may outlive the executor.
    std::shared_ptr<TemporaryOutput> temp = std::make_shared<TemporaryOutput>();
    RunResult result;  // kept while its output is committed
    double started = 0;
    // Why its hardware encoder failed, once it runs again in software.
    wxString softwareBecause;
    std::unique_ptr<StepCheck> verify;
    CheckPlan plan;
    StepCheckResult checked;  // kept for the step's end
    bool placeHeld = false;   // LetNextStart has been done

    void OnRunOutput(const char* data, size_t size) override
    {
        watch->OnOutput(data, size);
        if (check)
            check->Feed(data, size);
        if (verify)
            verify->Feed(data, size);
        executor->TellOutput(step.index, data, size);
    }
    void OnRunProgress(const char* data, size_t size) override { watch->OnProgress(data, size); }
    void OnRunEnded(const RunResult& result) override { executor->Finish(*this, result); }
};

RunExecutor::RunExecutor(const Job& job, JobHost& host, BatchEstimator& estimator, FailureReport& failures)
    : m_job(job), m_host(host), m_estimator(estimator), m_failures(failures)
{
}

RunExecutor::~RunExecutor()
{
    *m_alive = false;
}

void RunExecutor::AddListener(RunListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void RunExecutor::RemoveListener(RunListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void RunExecutor::TellKept(size_t step)
{
    m_order.Tell([this, step] {
        for (RunListener* listener : m_listeners)
            listener->StepKept(step);
    });
}

void RunExecutor::Take(const JobStep& step, JobDriver& driver)
{
    std::unique_ptr<Run> owned(new Run);
    Run& run = *owned;
    run.executor = this;
    run.step = step;
    run.driver = &driver;
    run.name = m_job.StepName(step);
    run.started = SteadySeconds();
    m_runs[step.index] = std::move(owned);
    Launch(run);
}

void RunExecutor::Launch(Run& run)
{
    const JobStep& step = run.step;
    // Only the launched command writes to the temporary name: the console
    // heading and any script show the real one.
    FfmpegCommand launched = step.command;
    if (!PrepareOutput(run, launched.output))
        return;
    m_job.ReadAheadDurations(m_estimator, step);
    run.watch.reset(new RunWatch(&m_estimator, step.index));
    run.check = m_job.MakeOutputCheck();
    // Only a file of its own can be read back: not an image sequence or a
    // playlist ffmpeg names itself.
    if (run.temp->IsPending() && m_job.Settings().checkOutputs)
    {
        if (!m_reader)
            m_reader.reset(new StreamsReader);
        run.plan = m_job.PlanCheck(step);
        run.verify.reset(new StepCheck(*m_reader, run.plan, m_job.Settings().checkFully));
        run.verify->Begin();
    }
    const wxArrayString arguments =
        WithProgressSwitches(launched.Arguments(), kProgressFd, m_job.Settings().hideConsole);
    const bool started = run.runner.Start(arguments, step.workingFolder, &run, kProgressFd);
    if (run.softwareBecause.empty())
        TellBegan(run);
    if (!started)
        Finish(run, run.runner.StartFailure());
}

bool RunExecutor::PrepareOutput(Run& run, wxString& launchedOutput)
{
    const wxString outputPath = launchedOutput;
    if (BlockedByNonFile(outputPath))
    {
        Refuse(run, wxString::Format(_("Cannot replace %s: it is not a regular file"), outputPath));
        return false;
    }
    if (!TemporaryOutput::Suits(outputPath))
        return true;
    ClearLeftovers(outputPath);
    wxString error;
    if (!run.temp->Create(outputPath, error))
    {
        Refuse(run, DescribeRun(RunResult::OutputNotPrepared(run.temp->LastError(), outputPath)));
        return false;
    }
    launchedOutput = run.temp->Path();
    return true;
}

void RunExecutor::TellBegan(const Run& run)
{
    // Those who show the run hear of it once ffmpeg is on its way.
    RunBegin begin;
    begin.step = run.step.index;
    begin.number = run.step.index + 1;
    begin.count = m_estimator.StepCount();
    begin.name = run.name;
    begin.commandLine = run.step.command.ShownLine();
    m_order.Tell([this, begin] {
        for (RunListener* listener : m_listeners)
            listener->RunBegan(begin);
    });
}

void RunExecutor::ClearLeftovers(const wxString& outputPath)
{
    const wxString folder = wxFileName(outputPath).GetPath();
    auto sweep = m_sweeps.find(folder);
    if (sweep == m_sweeps.end())
        sweep = m_sweeps.emplace(folder, LeftoverSweep(folder)).first;
    sweep->second.RemoveRecentOf(outputPath);
}

int RunExecutor::LeftoversRemoved() const
{
    int removed = 0;
    for (const auto& sweep : m_sweeps)
        removed += sweep.second.Removed();
    return removed;
}

void RunExecutor::NoteStranded(const TemporaryOutput& temp)
{
    if (!temp.StrandedPath().empty())
        m_stranded.push_back({temp.StrandedPath(), SystemErrorText(temp.StrandedError())});
}

void RunExecutor::Refuse(Run& run, const wxString& reason)
{
    // Told in the summary as this file's failure; the job goes on.
    End(run, StepOutcome::Failed, reason, RunResult::OutputNotPrepared(0, run.step.command.output), wxString());
}

StepOutcome RunExecutor::Judge(const Run& run, const RunResult& result, wxString& reason) const
{
    StepOutcome outcome = OutcomeOfRun(result);
    if (outcome == StepOutcome::Done && run.check)
    {
        reason = run.check->Failure();
        if (!reason.empty())
            outcome = StepOutcome::Failed;
    }
    return outcome;
}

StepOutcome RunExecutor::Settle(Run& run, const RunResult& result, StepOutcome outcome, wxString& reason)
{
    // Held before it goes: ffmpeg's words name the temporary file.
    const wxString temporary = run.temp->Path();
    if (outcome != StepOutcome::Done)
        run.temp->Discard();
    NoteStranded(*run.temp);
    if (outcome == StepOutcome::Failed && reason.empty())
        reason = run.watch->ErrorLine();
    // The user knows the output, never its hidden temporary name.
    if (!temporary.empty())
        reason.Replace(temporary, run.temp->OutputPath());
    // A missing ffmpeg or a run nobody could wait for says so itself.
    if ((outcome == StepOutcome::Failed || outcome == StepOutcome::NoProgram) && reason.empty())
        reason = DescribeRun(result);
    return outcome;
}

void RunExecutor::Finish(Run& run, const RunResult& result)
{
    run.watch->Finished();
    m_host.ShowStatus(wxEmptyString);
    wxString reason;
    StepOutcome outcome = Judge(run, result, reason);
    if (outcome == StepOutcome::Done && run.temp->IsPending() && run.verify)
    {
        BeginCheck(run, result);
        return;
    }
    if (outcome == StepOutcome::Done && run.temp->IsPending())
    {
        Commit(run, result);
        return;
    }
    outcome = Settle(run, result, outcome, reason);
    if (outcome == StepOutcome::Failed && RetryInSoftware(run, reason))
        return;
    End(run, outcome, reason, result, run.step.output.GetFullPath());
}

void RunExecutor::Commit(Run& run, const RunResult& result)
{
    run.result = result;
    const size_t step = run.step.index;
    auto found = m_runs.find(step);
    m_committing[step] = std::move(found->second);
    m_runs.erase(found);
    // The disk's waits (the file's fsync, the folder's) are no longer
    // between one ffmpeg's end and the next one's start.
    std::shared_ptr<TemporaryOutput> temp = run.temp;
    std::weak_ptr<bool> alive = m_alive;
    auto commit = [this, temp, alive, step] {
        const TemporaryOutput::DiskCommit done = temp->CommitOnDisk();
        // The console app's instance: this library knows no GUI application.
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->CallAfter([this, temp, alive, step, done] {
                if (alive.lock())
                    Committed(step, done);
            });
    };
    try
    {
        std::thread(commit).detach();
    }
    catch (const std::system_error&)
    {
        commit();  // no thread to be had: the commit waits here instead
    }
    LetNextStart(run);
}

void RunExecutor::LetNextStart(Run& run)
{
    if (run.placeHeld)
        return;
    run.placeHeld = true;
    // Listeners hear of the next run only after this one's end.
    m_order.HoldPlace(run.step.index);
    run.driver->RunOver(run.step);
}

void RunExecutor::BeginCheck(Run& run, const RunResult& result)
{
    run.result = result;
    const size_t step = run.step.index;
    std::weak_ptr<bool> alive = m_alive;
    run.verify->Judge(run.temp->Path(), [this, alive, step](const OutputVerdict& verdict) {
        if (alive.lock())
            Checked(step, verdict);
    });
    m_order.Tell([this, step] {
        for (RunListener* listener : m_listeners)
            listener->RunChecking(step);
    });
    // The next step runs while this one's output is read.
    LetNextStart(run);
}

void RunExecutor::Checked(size_t step, const OutputVerdict& verdict)
{
    const auto found = m_runs.find(step);
    if (found == m_runs.end())
        return;
    Run& run = *found->second;
    run.checked.checked = true;
    run.checked.verdict = verdict;
    // A short or warned output keeps its name: the user decides. One that
    // is not what was asked for is a failed file, unless its temporary file
    // went or stayed empty: the commit then says so in its own words.
    if (verdict.kind != OutputVerdict::Failed || !HoldsData(run.temp->Path()))
    {
        Commit(run, run.result);
        return;
    }
    wxString reason = verdict.text;
    const StepOutcome outcome = Settle(run, run.result, StepOutcome::Failed, reason);
    End(run, outcome, reason, run.result, run.step.output.GetFullPath(), run.checked);
}

void RunExecutor::TrashInputs(const Run& run, StepCheckResult& check)
{
    for (const wxString& input : run.plan.inputs)
    {
        wxString why;
        if (IsInTrash(input))
            check.keptBecause = _("it is in the Trash already");
        else if (!MoveToTrash(input, why))
            check.keptBecause = why;
        else
            check.trashed = true;
    }
}

void RunExecutor::Count(const StepCheckResult& check)
{
    if (check.verdict.kind == OutputVerdict::Short)
        ++m_checks.shorter;
    else if (check.verdict.kind == OutputVerdict::Warned)
        ++m_checks.warned;
    if (check.trashed)
        ++m_checks.trashed;
    else if (!check.keptBecause.empty())
        ++m_checks.trashKept;
}

void RunExecutor::Committed(size_t step, const TemporaryOutput::DiskCommit& done)
{
    const auto found = m_committing.find(step);
    if (found == m_committing.end())
        return;
    Run& run = *found->second;
    wxString reason;
    const StepOutcome outcome = run.temp->FinishCommit(done, reason) ? StepOutcome::Done : StepOutcome::Failed;
    NoteStranded(*run.temp);
    StepCheckResult& check = run.checked;
    if (outcome == StepOutcome::Done && check.checked && check.verdict.kind == OutputVerdict::Good &&
        m_job.Settings().trashInputs && m_job.MayTrashInputs())
        TrashInputs(run, check);
    if (outcome == StepOutcome::Done)
        Count(check);
    End(run, outcome, reason, run.result, run.step.output.GetFullPath(), check);
}

void RunExecutor::End(Run& run, StepOutcome outcome, const wxString& reason, const RunResult& result,
                      const wxString& output, const StepCheckResult& check)
{
    if (outcome == StepOutcome::Failed)
        m_failures.Add({run.name, reason, result});
    // A step done in software tells why its hardware encoder failed.
    const bool fellBack = outcome == StepOutcome::Done && !run.softwareBecause.empty();
    if (fellBack)
        ++m_fellBack;
    Tell({run.step.index, outcome, run.name, fellBack ? run.softwareBecause : reason, output, check});
    JobDriver* driver = run.driver;
    const JobStep step = run.step;
    Bury(step.index);
    driver->StepDone(step, outcome);
}

void RunExecutor::Tell(const RunFinish& finish)
{
    m_order.Fill(finish.step, [this, finish] {
        for (RunListener* listener : m_listeners)
            listener->RunEnded(finish);
    });
}

void RunExecutor::TellOutput(size_t step, const char* data, size_t size)
{
    if (!m_order.Holding())
    {
        for (RunListener* listener : m_listeners)
            listener->RunOutput(step, data, size);
        return;
    }
    m_order.Tell([this, step, bytes = std::string(data, size)] {
        for (RunListener* listener : m_listeners)
            listener->RunOutput(step, bytes.data(), bytes.size());
    });
}

void RunExecutor::Bury(size_t step)
{
    auto found = m_runs.find(step);
    std::map<size_t, std::unique_ptr<Run>>* holder = &m_runs;
    if (found == m_runs.end())
    {
        found = m_committing.find(step);
        holder = &m_committing;
        if (found == m_committing.end())
            return;
    }
    m_ended.push_back(std::move(found->second));
    holder->erase(found);
    std::weak_ptr<bool> alive = m_alive;
    // The console app's instance: this library knows no GUI application.
    wxAppConsole::GetInstance()->CallAfter([this, alive] {
        if (alive.lock())
            m_ended.clear();
    });
}

int RunExecutor::StopGraceMs(double ranSeconds, bool outputDiscarded)
{
    if (outputDiscarded)
        return kDiscardedStopGraceMs;
    const int ranMs = static_cast<int>(std::min(1e9, std::max(0.0, ranSeconds) * 1000));
    return std::max(kMinStopGraceMs, std::min(kMaxStopGraceMs, ranMs / 2));
}

void RunExecutor::Stop(bool force)
{
    const double now = SteadySeconds();
    for (auto& entry : m_runs)
    {
        Run& run = *entry.second;
        if (run.verify)
            run.verify->Stop();
        const bool discarded = run.temp->IsPending();
        run.runner.m_interruptGraceMs = StopGraceMs(now - run.started, discarded);
        // Nothing to wait for once SIGINT's grace is over: its output goes.
        run.runner.m_killAfterInterrupt = discarded;
        run.runner.Stop();
        // A second request escalates; forcing goes straight to the end.
        if (force)
        {
            run.runner.m_terminateGraceMs = kForcedTerminateGraceMs;
            run.runner.Stop();
        }
    }
}

bool RunExecutor::RetryInSoftware(Run& run, const wxString& reason)
{
    wxArrayString software;
    if (!run.softwareBecause.empty() || !IsDeviceError(run.watch->Tail().Text() + "\n" + reason) ||
        !SoftwareFallback(run.step.command.switches, software))
        return false;
    run.softwareBecause = reason.empty() ? wxString(_("the hardware encoder failed")) : reason;
    run.step.command.switches = software;
    // Its console shows why the same file runs again, and how.
    const wxString note = "\n" + wxString::Format(_("The hardware encoder failed (%s). Running it again in software:"),
                                                  run.softwareBecause) +
                          "\n" + run.step.command.ShownLine() + "\n";
    const wxScopedCharBuffer bytes = note.utf8_str();
    TellOutput(run.step.index, bytes.data(), bytes.length());
    // A fresh temporary output: the failed run's has gone.
    run.temp = std::make_shared<TemporaryOutput>();
    Launch(run);
    return true;
}

#include "engine/job/job.h"

#include "engine/files/outputfiles.h"

#include <wx/filefn.h>
#include <wx/translation.h>

#include <algorithm>

namespace
{
const char* const kStartFailure = wxTRANSLATE(
    "Failed to start FFMPEG.\nffmpeg was not found on the PATH. On Debian install it with: sudo apt install ffmpeg");
}

JobEnding EndingOf(int jobResult)
{
    if (jobResult == -1)
        return JobEnding::Refused;
    if (jobResult == 255)
        return JobEnding::Terminated;
    return JobEnding::RanToEnd;
}

Job::Job(const JobSettings& settings, JobMode mode, JobHost& host)
    : m_settings(settings), m_mode(mode), m_host(host)
{
}

Job::~Job() = default;

bool Job::Prepare()
{
    // Outputs are named by absolute paths, so that each line of a saved
    // script stands alone, wherever and in whatever order it is run.
    m_outputFolder = m_settings.outputFolder;
    if (!wxIsAbsolutePath(m_outputFolder))
        m_outputFolder = wxGetCwd() + wxFileName::GetPathSeparator() + m_outputFolder;

    wxString error;
    if (!SplitSwitches(m_settings.switches, m_switches, error))
    {
        m_host.ShowStatus(_("Execution failed - invalid command line switches.\n"));
        m_host.ReportError(wxString::Format(_("Error - %s\n\n%s\n"), error, m_settings.switches));
        return false;
    }

    // Every input is looked at once here, for the whole job.
    m_inputSet.reset(new InputSet(m_settings.inputs));
    const std::vector<InputSet::Unusable>& unusable = m_inputSet->UnusableInputs();
    if (!unusable.empty())
    {
        wxString list;
        for (const InputSet::Unusable& input : unusable)
            list << input.path << "  (" << input.reason << ")\n";
        m_host.ShowStatus(_("Execution failed - invalid input files.\n"));
        m_host.ReportError(_("Error - Only regular files can be processed. "
                             "These inputs are not regular files, or no longer exist:\n\n") +
                           list);
        return false;
    }
    return true;
}

bool Job::RefuseReplacedInput(const wxString& outputPath)
{
    if (!m_inputSet->WouldReplace(outputPath))
        return false;
    m_host.ReportError(wxString::Format(_("Error - Cannot overwrite Input file:\n%s\n"), outputPath));
    return true;
}

bool Job::OutputExists(const wxFileName& output) const
{
    return output.FileExists() || m_settling.count(output.GetFullPath()) ||
           (m_planAhead && m_reserved.count(output.GetFullPath()));
}

void Job::SetSettling(const wxFileName& output, bool settling)
{
    const wxString path = output.GetFullPath();
    if (settling)
        m_settling.insert(path);
    else if (m_settling.count(path))
        m_settling.erase(m_settling.find(path));
}

CheckPlan Job::PlanCheck(const JobStep& step) const
{
    CheckPlan plan;
    if (step.index < m_settings.inputs.size())
        plan.inputs.push_back(m_settings.inputs[step.index]);
    plan.asked = AskedBySwitches(m_switches, step.output.GetFullPath());
    return plan;
}

void Job::Reserve(const wxFileName& output)
{
    if (m_planAhead)
        m_reserved.insert(output.GetFullPath());
}

bool Job::NumberedName(wxFileName& output) const
{
    // A name an earlier step of this job will write is as taken as one on
    // disk, whether that step has run yet or not.
    return OutputFiles::MakeNumberedVersion(
        output, [this](const wxFileName& candidate) {
            return m_reserved.count(candidate.GetFullPath()) > 0 || m_settling.count(candidate.GetFullPath()) > 0;
        });
}

Job::Existing Job::ResolveExisting(wxFileName& output, wxString& outputPath, bool offerAll)
{
    if (!m_answerForAll)
    {
        m_answer = JobHost::Decline;
        wxString error;
        if (!OutputFiles::CanWriteFile(output, error))
        {
            m_host.ReportError(error);
            return Existing::Stop;
        }
        m_answer = m_host.AskOverwrite(outputPath, offerAll);
        m_answerForAll = m_answer == JobHost::ReplaceAll ||
                         (offerAll && (m_answer == JobHost::KeepAll || m_answer == JobHost::SkipAll));
        if (m_answer == JobHost::Decline)
            return Existing::Stop;
    }
    if (m_answer == JobHost::Skip || m_answer == JobHost::SkipAll)
    {
        ++m_skipped;
        return Existing::Kept;
    }
    if (m_answer != JobHost::KeepAll)
        return Existing::Go;
    if (NumberedName(output))
    {
        outputPath = output.GetFullPath();
        return Existing::Go;
    }
    m_host.ReportError(wxString::Format(_("Error saving to duplicate file name:\n%s"), output.GetFullPath()));
    outputPath.clear();
    return Existing::Skip;
}

void Job::ReadInputTime(const wxString& input, JobStep& step) const
{
    step.inputTime = wxDateTime();
    if (m_settings.keepFileTime)
        wxFileName(input).GetTimes(nullptr, &step.inputTime, nullptr);
}

bool Job::MayStart()
{
    if (!m_stopped && m_host.IsCancelled())
        m_stopped = m_cancelled = true;
    // Declined at a question: when every question comes first, nothing runs.
    return !m_stopped && m_answer != JobHost::Decline;
}

void Job::RecordResult(size_t index, int result)
{
    if (m_stopped || index < m_resultIndex)
        return;
    m_resultIndex = index;
    m_stepResult = result;
}

int StepResultCode(StepOutcome outcome)
{
    switch (outcome)
    {
    case StepOutcome::Done:
        return kRunDone;
    case StepOutcome::Failed:
        return kRunFailed;
    case StepOutcome::Interrupted:
        return kRunInterrupted;
    case StepOutcome::NoProgram:
        return kRunNotStarted;
    }
    return kRunFailed;
}

bool Job::CountRun(const JobStep& step, StepOutcome outcome, bool interruptedFails)
{
    // A run that could not start, or one the user stopped, ends the job:
    // its result is the job's, whatever other runs still come to.
    const int result = StepResultCode(outcome);
    const bool stops = outcome == StepOutcome::NoProgram || outcome == StepOutcome::Interrupted;
    if (stops && !m_stopped)
    {
        m_stepResult = result;
        if (outcome == StepOutcome::NoProgram)
        {
            // Every run of the job would fail the same way: said once.
            m_host.ReportError(wxGetTranslation(kStartFailure));
            m_host.ShowStatus(_("Execution failed.\n"));
        }
        m_stopped = true;
    }
    else
        RecordResult(step.index, result);

    if (outcome == StepOutcome::Done)
    {
        m_processed += step.inputs;
        wxFileName written(step.output);
        wxDateTime time = step.inputTime;
        if (m_settings.keepFileTime && written.FileExists() && time.IsValid())
            written.SetTimes(nullptr, &time, nullptr);
        return true;
    }
    if (!stops || interruptedFails)
        m_failed += step.inputs;
    return !stops;
}

JobDriver::JobDriver(Job& job, StepSink& sink, EndedHandler ended)
    : m_job(job), m_sink(sink), m_ended(std::move(ended)),
      // A script's lines are written one by one.
      m_maxInFlight(sink.Mode() != JobMode::Run ? 1 : std::max<size_t>(1, job.MaxAtOnce()))
{
}

void JobDriver::Start()
{
    m_running = true;
    if (!m_job.Prepare() || !m_sink.Open())
    {
        End(-1);
        return;
    }
    if (m_maxInFlight > 1)
    {
        // Every question before the first run: the user answers them all in
        // list order and can then leave the runs alone.
        m_job.PlanAhead();
        JobStep step;
        while (m_job.NextStep(step))
        {
            m_planned.push_back(step);
            step = JobStep();
        }
    }
    Continue();
}

void JobDriver::StepDone(const JobStep& step, StepOutcome outcome)
{
    auto found = m_inFlight.find(step.index);
    std::map<size_t, JobStep>* holder = &m_inFlight;
    if (found == m_inFlight.end())
    {
        found = m_settling.find(step.index);
        holder = &m_settling;
        if (found == m_settling.end())
            return;  // answered twice, or after the job has ended
        m_job.SetSettling(found->second.output, false);
    }
    const JobStep done = found->second;
    holder->erase(found);
    m_job.StepFinished(done, outcome);
    // Answered inside Take: the loop in Continue goes on.
    if (!m_inContinue)
        Continue();
}

void JobDriver::RunOver(const JobStep& step)
{
    const auto found = m_inFlight.find(step.index);
    if (found == m_inFlight.end())
        return;
    m_job.SetSettling(found->second.output, true);
    m_settling[step.index] = found->second;
    m_inFlight.erase(found);
    if (!m_inContinue)
        Continue();
}

bool JobDriver::WritesSettling(const wxFileName& output) const
{
    // By the paths as written: wxFileName's == normalises, and would expand
    // "$HOME" in a name (and warn about "$(").
    const wxString path = output.GetFullPath();
    for (const auto& settling : m_settling)
        if (settling.second.output.GetFullPath() == path)
            return true;
    return false;
}

bool JobDriver::NextToTake(JobStep& step)
{
    if (m_inFlight.size() >= m_maxInFlight || !m_job.MayStart())
        return false;
    if (m_maxInFlight == 1)
    {
        if (!m_hasWaiting && !m_job.NextStep(m_waiting))
            return false;
        m_hasWaiting = true;
        // It replaces what the earlier step writes, so it comes after.
        if (WritesSettling(m_waiting.output))
            return false;
        step = m_waiting;
        m_waiting = JobStep();
        m_hasWaiting = false;
        return true;
    }
    if (m_nextPlanned >= m_planned.size())
        return false;
    // A step that writes what a running one writes waits for it, so the
    // later one replaces it, as one after the other would.
    const JobStep& next = m_planned[m_nextPlanned];
    for (const auto& running : m_inFlight)
        if (running.second.output == next.output)
            return false;
    if (WritesSettling(next.output))
        return false;
    step = next;
    ++m_nextPlanned;
    return true;
}

void JobDriver::Continue()
{
    m_inContinue = true;
    JobStep step;
    while (NextToTake(step))
    {
        m_inFlight[step.index] = step;
        m_sink.Take(step, *this);
        step = JobStep();
    }
    m_inContinue = false;
    if (!m_inFlight.empty() || !m_settling.empty())
        return;  // the sink answers later
    m_job.SetLastStepResult(m_sink.Close(m_job.LastStepResult()));
    End(m_job.Result());
}

void JobDriver::End(int result)
{
    m_running = false;
    m_planned.clear();
    m_job.Ended(result);
    if (m_ended)
        m_ended(result);
}

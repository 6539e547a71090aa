/*
 * Holds what the kinds of job share and the loop that runs a job step by step. Prepare comes
 * first: it splits the switches and builds the input set that RefuseReplacedInput relies on.
 * JobDriver then pulls steps from the job and hands them to the sink, which reports each result
 * through StepDone, either at once or later. When no steps remain, the sink is closed and End
 * passes the result to the job and then to the handler.
 */
#include "app/core/job.h"

#include "app/core/concatjob.h"
#include "app/core/perfilejob.h"
#include "common/kwxfilecommon.h"

namespace
{
const char* const kStartFailure =
    "Failed to start FFMPEG.\nffmpeg was not found on the PATH. On Debian install it with: sudo apt install ffmpeg";
}

Job::Job(const JobSettings& settings, JobMode mode, JobHost& host)
    : m_settings(settings), m_mode(mode), m_host(host)
{
}

Job::~Job() = default;

bool Job::Prepare()
{
    wxString error;
    if (!SplitSwitches(m_settings.switches, m_switches, error))
    {
        m_host.ShowStatus("Execution failed - invalid command line switches.\n");
        m_host.ReportError(wxString::Format("Error - %s\n\n%s\n", error, m_settings.switches));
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
        m_host.ShowStatus("Execution failed - invalid input files.\n");
        m_host.ReportError("Error - Only regular files can be processed. "
                           "These inputs are not regular files, or no longer exist:\n\n" + list);
        return false;
    }
    return true;
}

bool Job::RefuseReplacedInput(const wxString& outputPath)
{
    if (!m_inputSet->WouldReplace(outputPath))
        return false;
    m_host.ReportError(wxString::Format("Error - Cannot overwrite Input file:\n%s\n", outputPath));
    return true;
}

// The reply is kept in m_answer and reused without asking once m_answerForAll is set. KeepAll
// counts for later outputs only if offerAll was true; otherwise it numbers this output and the
// next one asks again.
Job::Existing Job::ResolveExisting(wxFileName& output, wxString& outputPath, bool offerAll)
{
    if (!m_answerForAll)
    {
        // Set first so that stopping on an unwritable output leaves Decline behind, not an earlier
        // answer.
        m_answer = JobHost::Decline;
        if (!ksFileCommon::CanWriteFile(output))
            return Existing::Stop;
        m_answer = m_host.AskOverwrite(outputPath, offerAll);
        m_answerForAll = m_answer == JobHost::ReplaceAll || (offerAll && m_answer == JobHost::KeepAll);
        if (m_answer == JobHost::Decline)
            return Existing::Stop;
    }
    if (m_answer != JobHost::KeepAll)
        return Existing::Go;
    if (ksFileCommon::MakeNumberedVersion(output))
    {
        outputPath = output.GetFullPath();
        return Existing::Go;
    }
    m_host.ReportError(wxString::Format("Error saving to duplicate file name:\n%s", output.GetFullPath()));
    outputPath.clear();
    return Existing::Skip;
}

void Job::ReadInputTime(const wxString& input)
{
    // Cleared so that no earlier input's time is left for CountRun to stamp on this output.
    m_inputTime = wxDateTime();
    if (m_settings.keepFileTime)
        wxFileName(input).GetTimes(nullptr, &m_inputTime, nullptr);
}

// Returns whether the job may go on: false if the run could not start or was interrupted. Any
// other failure of a run over 3 inputs adds 3 to m_failed and returns true; an interrupted one
// adds them only with interruptedFails.
bool Job::CountRun(int result, int inputs, bool interruptedFails, const wxFileName& output)
{
    m_stepResult = result;
    if (result == kRunNotStarted)
    {
        m_host.ReportError(kStartFailure);
        m_host.ShowStatus("Execution failed.\n");
        if (interruptedFails)
            m_failed += inputs;
        return false;
    }
    if (result == 0)
    {
        m_processed += inputs;
        wxFileName written(output);
        if (m_settings.keepFileTime && written.FileExists() && m_inputTime.IsValid())
            written.SetTimes(nullptr, &m_inputTime, nullptr);
        return true;
    }
    if (result != kRunInterrupted || interruptedFails)
        m_failed += inputs;
    return result != kRunInterrupted;
}

std::unique_ptr<Job> MakeJob(const JobSettings& settings, JobMode mode, JobHost& host)
{
    if (settings.kind == JobKind::Join && settings.inputs.GetCount() > 1)
        return std::unique_ptr<Job>(new ConcatJob(settings, mode, host));
    // A join of one file is converted like any other file.
    return std::unique_ptr<Job>(new PerFileJob(settings, mode, host));
}

JobDriver::JobDriver(Job& job, StepSink& sink, EndedHandler ended)
    : m_job(job), m_sink(sink), m_ended(std::move(ended))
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
    Continue();
}

void JobDriver::StepDone(int result)
{
    m_job.StepFinished(result);
    // Calling Continue from here would nest one call deeper per step whenever the sink answers
    // within Take.
    if (m_inTake)
    {
        // Answered at once: the loop in Continue goes on.
        m_doneInTake = true;
        return;
    }
    Continue();
}

void JobDriver::Continue()
{
    JobStep step;
    while (m_job.NextStep(step))
    {
        m_inTake = true;
        m_doneInTake = false;
        m_sink.Take(step, *this);
        m_inTake = false;
        if (!m_doneInTake)
            return;  // the sink answers later
        step = JobStep();
    }
    // Closing the sink can change the last step's result, so it comes before Result is read.
    m_job.SetLastStepResult(m_sink.Close(m_job.LastStepResult()));
    End(m_job.Result());
}

void JobDriver::End(int result)
{
    m_running = false;
    m_job.Ended(result);
    if (m_ended)
        m_ended(result);
}

#include "engine/job/perfilejob.h"

#include "engine/job/segmenttime.h"
#include "engine/files/pathtext.h"

#include <wx/filename.h>

#include <wx/translation.h>

#include <algorithm>

namespace
{
// The name and extension of an input file as it is on disk. The shared path
// helpers expand environment variables, which would turn a file called
// "$HOME.mp4" into an output named after the home folder.
wxString InputNamePart(const wxString& path)
{
    wxFileName name(path);
    if (!name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT))
        return wxString();
    return name.GetFullName();
}
}

bool PerFileJob::Prepare()
{
    if (!Job::Prepare())
        return false;
    // The times are the same for every file: a job whose times are wrong
    // refuses once, before anything runs or is written.
    wxString error;
    if (m_settings.kind == JobKind::Cut &&
        !BuildSegmentSwitches(m_settings.startTime, m_settings.endTime, m_seekSwitch, m_durationSwitch, error))
    {
        m_host.ReportError(error);
        m_host.ShowStatus(_("Execution failed - invalid segment times.\n"));
        return false;
    }
    return true;
}

void PerFileJob::NameError(size_t index)
{
    RecordResult(index, kNameError);
    if (m_processed == 0)
        m_host.ShowStatus(_("Invalid output file name."));
}

bool PerFileJob::NextStep(JobStep& step)
{
    const size_t count = m_settings.inputs.GetCount();
    while (!m_stopped && m_next < count && m_answer != JobHost::Decline)
    {
        if (m_host.IsCancelled())
        {
            m_answer = JobHost::Decline;
            break;
        }
        const size_t i = m_next++;
        const wxString& in = m_settings.inputs[i];
        step.index = i;
        if (m_mode == JobMode::Run)
            ReadInputTime(in, step);

        const wxString inName = InputNamePart(in);
        m_host.ShowStatus(wxString::Format(_("Processing File %i/%i: %s\n"), int(i + 1), int(count),
                                           PathText::DisplayLine(inName)));

        const wxString outputName = PathText::StripExtension(inName) + m_settings.outputSpec;
        // Outputs stay inside the output folder: a name with a folder part
        // could lead anywhere (and wxFileName would not take it as a name).
        if (outputName.Find(wxFileName::GetPathSeparator()) != wxNOT_FOUND)
        {
            const wxString folder = wxFileName::DirName(m_settings.outputFolder).GetPath(wxPATH_GET_SEPARATOR);
            m_host.ReportError(wxString::Format(_("Invalid output file name:\n%s\n"), folder + outputName));
            NameError(i);
            continue;
        }
        wxFileName output(m_outputFolder, outputName);
        wxString outputPath = output.GetFullPath();

        // Neither this input nor any other of the job may be written over.
        if (RefuseReplacedInput(outputPath))
        {
            NameError(i);
            continue;
        }
        if (!output.IsOk() || !output.HasExt())
        {
            m_host.ReportError(wxString::Format(_("Invalid output file name:\n%s\n"), outputPath));
            NameError(i);
            continue;
        }

        // A script replaces existing files when it runs ("-y"): only a run asks.
        if (m_mode == JobMode::Run && OutputExists(output))
        {
            const Existing existing = ResolveExisting(output, outputPath, true);
            if (existing == Existing::Kept)
            {
                // Kept by choice: the job goes on as if this file were done.
                RecordResult(i, 0);
                m_host.OutputKept(i);
                continue;
            }
            if (existing != Existing::Go)
            {
                RecordResult(i, 255);
                continue;
            }
        }
        Reserve(output);
        step.output = output;

        if (m_settings.kind == JobKind::Cut)
            step.command = MakeCutCommand(m_seekSwitch, in, m_durationSwitch, m_switches, outputPath);
        else
            step.command = MakeConvertCommand(in, m_switches, outputPath);
        return true;
    }
    return false;
}

void PerFileJob::StepFinished(const JobStep& step, StepOutcome outcome)
{
    if (m_mode == JobMode::Script)
    {
        // A line that could not be written has been reported; the next goes on.
        RecordResult(step.index, StepResultCode(outcome));
        if (outcome == StepOutcome::Done)
        {
            m_processed += step.inputs;  // a written line is the file's work done
            m_host.ShowStatus(wxEmptyString);
        }
        return;
    }
    if (CountRun(step, outcome, false) && outcome == StepOutcome::Done && m_settings.notifyEach)
        m_host.Notify(wxString::Format(_("Completed %s"), PathText::DisplayLine(step.output.GetFullName())));
}

int PerFileJob::Result() const
{
    // Declined at the prompt, an output that may not be written, or a cancel.
    if (m_answer == JobHost::Decline || m_cancelled)
        return 255;
    // A name error as the last word: with nothing processed the job has
    // produced nothing and ends without a summary.
    if (m_stepResult == kNameError)
        return m_processed == 0 ? -1 : 255;
    return m_stepResult;
}

void PerFileJob::Ended(int)
{
    // The job's end is told once, by whoever runs it, for every kind.
}

std::vector<StepShape> PerFileJob::StepShapes() const
{
    StepShape each;
    if (m_settings.kind == JobKind::Cut)
    {
        // Weighed by the part cut out; times that do not parse refuse the
        // job before it runs, so any guess serves until then.
        each.kind = StepShape::Segment;
        long long start = 0, end = 0;
        if (!ParseSegmentTime(m_settings.startTime, start))
            start = 0;
        if (!ParseSegmentTime(m_settings.endTime, end))
            end = -1;
        each.cutStart = start / 1e6;
        each.cutLength = end > start ? (end - start) / 1e6 : -1;
    }
    return std::vector<StepShape>(m_settings.inputs.size(), each);
}

CheckPlan PerFileJob::PlanCheck(const JobStep& step) const
{
    CheckPlan plan = Job::PlanCheck(step);
    long long start = 0, end = 0;
    if (m_settings.kind == JobKind::Cut)
    {
        // A segment lasts from its start for its length, or to the input's end.
        plan.rule.kind = LengthRule::Segment;
        if (ParseSegmentTime(m_settings.startTime, start))
            plan.rule.start = start / 1e6;
        if (ParseSegmentTime(m_settings.endTime, end) && end > start)
            plan.rule.length = (end - start) / 1e6;
    }
    return plan;
}

size_t PerFileJob::MaxAtOnce() const
{
    return static_cast<size_t>(std::max(1, m_settings.maxParallel));
}

wxString PerFileJob::StepName(const JobStep& step) const
{
    // Named after its input, as the progress panel, console and summary show it.
    const wxString path =
        step.index < m_settings.inputs.size() ? m_settings.inputs[step.index] : step.output.GetFullPath();
    return PathText::DisplayLine(wxFileName(path).GetFullName());
}

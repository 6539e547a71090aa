#include "engine/job/concatjob.h"

#include "engine/job/concatcheck.h"
#include "engine/files/concatlist.h"
#include "engine/job/joindurations.h"
#include "engine/files/scriptfile.h"
#include "engine/files/outputfiles.h"
#include "engine/files/pathtext.h"

#include <wx/stdpaths.h>
#include <wx/translation.h>

namespace
{
const char* const kListFileName = "ffmpegtemplistfile.txt";
const char* const kListFailedStatus = wxTRANSLATE("Execution failed - could not create concatenation list file.\n");

// A script's list goes beside the script under the first free numbered
// name, so an earlier script's list stays intact, and never under the
// script's own name, which the script is about to take.
bool ChooseScriptListFile(const wxString& scriptPath, wxFileName& listFile)
{
    wxFileName script(scriptPath);
    script.MakeAbsolute();
    listFile = wxFileName(script.GetPath(), kListFileName);
    return OutputFiles::MakeNumberedVersion(listFile,
                                             [&script](const wxFileName& candidate) { return candidate.SameAs(script); });
}
}

bool ConcatJob::Prepare()
{
    m_host.ShowStatus(wxString::Format(_("Concatenating %i files to Create: %s\n"), InputCount(), m_settings.outputSpec));
    if (!Job::Prepare())
        return false;

    wxString list, unlistable;
    if (!MakeConcatList(m_settings.inputs, list, unlistable))
    {
        m_host.ShowStatus(wxGetTranslation(kListFailedStatus));
        m_host.ReportError(wxString::Format(_("Error - A file name with a line break cannot be joined:\n%s\n"), unlistable));
        return false;
    }

    // Only the name and extension count: the output goes into the output folder.
    const wxString outputName = m_settings.outputSpec.AfterLast('/');
    m_output.SetFullName(outputName);
    if (outputName.empty() || outputName.StartsWith(".") || !m_output.IsOk() || !m_output.HasExt())
    {
        m_host.ShowStatus(_("Invalid output file name."));
        m_host.ReportError(wxString::Format(_("Invalid output file name:\n%s\n"), m_settings.outputSpec));
        return false;
    }
    m_output.SetPath(m_outputFolder);
    if (RefuseReplacedInput(m_output.GetFullPath()))
    {
        m_host.ShowStatus(_("Invalid output file name."));
        return false;
    }

    // A preview shows the list by its name, as the run writes it.
    if (m_mode == JobMode::Preview)
    {
        m_listPath = kListFileName;
        return true;
    }
    // A run's list lives in a private folder removed on every way out; a
    // script's list stays beside the script, which names it.
    wxFileName listFile;
    if (m_mode == JobMode::Script)
    {
        if (!ChooseScriptListFile(m_settings.scriptFile, listFile))
        {
            m_host.ShowStatus(wxGetTranslation(kListFailedStatus));
            m_host.ReportError(wxString::Format(_("Error saving to duplicate file name:\n%s"), listFile.GetFullPath()));
            return false;
        }
    }
    else
    {
        const wxString temp = wxStandardPaths::Get().GetTempDir();
        m_runFolder.reset(new PrivateTempFolder(temp));
        listFile = wxFileName(m_runFolder->IsOk() ? m_runFolder->GetPath() : temp, kListFileName);
        if (!m_runFolder->IsOk())
        {
            m_host.ShowStatus(wxGetTranslation(kListFailedStatus));
            m_host.ReportError(OutputFiles::OpenFailedText(listFile.GetFullPath()));
            return false;
        }
    }
    m_listPath = listFile.GetFullPath();
    if (!WriteList(list))
        return false;
    return true;
}

bool ConcatJob::WriteList(const wxString& list)
{
    TextFileWriter writer;
    if (!writer.Open(m_listPath, TextFileWriter::CreateNew))
    {
        for (const wxString& error : writer.TakeErrors())
            m_host.ReportError(error);
        m_host.ShowStatus(wxGetTranslation(kListFailedStatus));
        m_host.ReportError(OutputFiles::OpenFailedText(m_listPath));
        return false;
    }
    const bool written = writer.Write(list);
    const bool closed = writer.Close();
    // The system's reasons first, then what it means for the job.
    for (const wxString& error : writer.TakeErrors())
        m_host.ReportError(error);
    if (!closed || !written)
    {
        m_host.ShowStatus(wxGetTranslation(kListFailedStatus));
        m_host.ReportError(OutputFiles::FileWriteErrorText(m_listPath));
        return false;
    }
    m_listWritten = true;
    return true;
}

bool ConcatJob::NextStep(JobStep& step)
{
    if (m_stepGiven)
        return false;
    m_stepGiven = true;
    wxString outputPath = m_output.GetFullPath();
    if (m_mode == JobMode::Run && m_output.FileExists())
    {
        const Existing existing = ResolveExisting(m_output, outputPath, false);
        if (existing == Existing::Stop)
        {
            m_host.ShowStatus(_("Execution cancelled.\n"));
            m_stepResult = -1;
            return false;
        }
        // A join's one output is never offered Skip; kept, it is not made.
        if (existing == Existing::Skip || existing == Existing::Kept)
        {
            m_stepResult = 255;
            return false;
        }
    }
    step.command = MakeJoinCommand(m_listPath, m_switches, outputPath);
    step.output = m_output;
    step.inputs = InputCount();
    if (m_mode == JobMode::Run)
        ReadInputTime(m_settings.inputs[0], step);
    // ffmpeg runs in the first input's folder.
    step.workingFolder = wxFileName(m_settings.inputs[0]).GetPath();
    return true;
}

void ConcatJob::StepFinished(const JobStep& step, StepOutcome outcome)
{
    if (m_mode == JobMode::Script)
    {
        m_stepResult = StepResultCode(outcome);
        return;
    }
    // The list has served its purpose.
    m_runFolder.reset();
    CountRun(step, outcome, true);
}

void ConcatJob::Ended(int result)
{
    // However the job ended, a run's list goes with it; a script's list
    // goes with a script that could not be saved.
    m_runFolder.reset();
    if (Mode() == JobMode::Script && result != 0 && m_listWritten)
        wxRemoveFile(m_listPath);
}

std::vector<StepShape> ConcatJob::StepShapes() const
{
    StepShape join;
    join.kind = StepShape::Join;
    join.inputs = m_settings.inputs.size();
    return {join};
}

wxString ConcatJob::StepName(const JobStep& step) const
{
    // Named after what it makes: its inputs are many.
    return PathText::DisplayLine(step.output.GetFullName());
}

void ConcatJob::ReadAheadDurations(BatchEstimator& estimator, const JobStep& step) const
{
    // ffmpeg names only the first input's duration: the rest come from
    // the files' headers, so the join's bar and time left are known.
    FillJoinDurations(estimator, step.index, m_settings.inputs);
}

std::unique_ptr<RunOutputCheck> ConcatJob::MakeOutputCheck() const
{
    // The concat reader goes on after an input it cannot open and exits 0.
    return std::unique_ptr<RunOutputCheck>(new ConcatOpenCheck);
}

CheckPlan ConcatJob::PlanCheck(const JobStep& step) const
{
    // A join lasts as long as its inputs together.
    CheckPlan plan = Job::PlanCheck(step);
    plan.inputs = m_settings.inputs;
    plan.rule.kind = LengthRule::Sum;
    return plan;
}

/*
 * Records a job as lines of a script file instead of running it. WriteJobScript hands the job and
 * the sink to a JobDriver; Take writes one step's command and answers the driver at once, and
 * Close decides whether the file is kept and what result the job has. Close judges by what Take
 * left behind: the number of lines written and whether a step was refused.
 */
#include "engine/files/scriptsink.h"

#include "engine/files/outputfiles.h"
#include "engine/files/pathtext.h"

#include <wx/translation.h>

namespace
{
const char* const kScriptFailedStatus = wxTRANSLATE("Execution failed - could not create batch script file.\n");
}

void ScriptSink::ReportSystemErrors()
{
    for (const wxString& error : m_script.TakeErrors())
        m_host.ReportError(error);
}

bool ScriptSink::Open()
{
    const ScriptWriter::OpenResult opened = m_script.Open(m_path);
    if (opened == ScriptWriter::Opened)
        return true;
    ReportSystemErrors();
    m_host.ShowStatus(wxGetTranslation(kScriptFailedStatus));
    if (opened == ScriptWriter::OpenFailed)
        m_host.ReportError(OutputFiles::OpenFailedText(m_path));
    else
        m_host.ReportError(OutputFiles::FileWriteErrorText(m_path));
    // Errors are taken again after closing, so any that Close adds are reported too.
    m_script.Close();
    ReportSystemErrors();
    return false;
}

void ScriptSink::ReportWriteFailure()
{
    ReportSystemErrors();
    m_host.ShowStatus(wxGetTranslation(kScriptFailedStatus));
    m_host.ReportError(OutputFiles::FileWriteErrorText(m_path));
}

void ScriptSink::Take(const JobStep& step, JobDriver& driver)
{
    if (m_script.WriteLine(step.command.ScriptFileLine(m_existing)))
    {
        ++m_lines;
        driver.StepDone(step, StepOutcome::Done);
        return;
    }
    ReportWriteFailure();
    // A refused step does not end the script. With three steps and one refused, m_lines is 2:
    // Close keeps the file but returns -1 and announces nothing.
    m_incomplete = true;
    driver.StepDone(step, StepOutcome::Failed);
}

int ScriptSink::Close(int /*lastResult*/)
{
    if (m_lines == 0)
    {
        // Every step was refused: a script without a command would only
        // replace what the user had there.
        m_script.Discard();
        if (!m_incomplete)
            m_host.ShowStatus(_("Batch File not saved: no command could be written.\n"));
        return -1;
    }
    if (!m_script.Close())
    {
        // The last lines never reached the disk.
        if (!m_incomplete)
            ReportWriteFailure();
        else
            ReportSystemErrors();
        return -1;
    }
    // Every line written is in the script, also when some steps were
    // refused (each has been reported): what was saved is announced.
    if (!m_incomplete)
    {
        m_host.ShowStatus(wxEmptyString);
        m_host.Notify(wxString::Format(_("Batch File saved as %s."), PathText::DisplayLine(m_path)));
    }
    return m_incomplete ? -1 : 0;
}

int WriteJobScript(const JobSettings& settings, JobHost& host)
{
    std::unique_ptr<Job> job = MakeJob(settings, JobMode::Script, host);
    ScriptSink sink(settings.scriptFile, host, settings.scriptExisting);
    // Stays -1 unless the driver's callback delivers a result before Start returns.
    int result = -1;
    JobDriver driver(*job, sink, [&result](int r) { result = r; });
    driver.Start();
    return result;
}

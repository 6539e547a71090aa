#ifndef QUORVID_SCRIPTSINK_H
#define QUORVID_SCRIPTSINK_H

#include "engine/job/job.h"
#include "engine/files/scriptfile.h"

// Writes each step of a job as one line of a sh script, at once; the
// script is announced as saved only when every line reached it, and saved
// at all only when it holds at least one command. Each line stands alone
// and can be run again (FfmpegCommand::ScriptFileLine).
class ScriptSink : public StepSink
{
public:
    ScriptSink(const wxString& path, JobHost& host, ScriptExisting existing = ScriptExisting::Replace)
        : m_path(path), m_host(host), m_existing(existing)
    {
    }

    JobMode Mode() const override { return JobMode::Script; }
    bool Open() override;
    void Take(const JobStep& step, JobDriver& driver) override;
    int Close(int lastResult) override;

private:
    void ReportWriteFailure();
    // The system's reasons for what failed in the script file.
    void ReportSystemErrors();

    wxString m_path;
    JobHost& m_host;
    ScriptExisting m_existing;
    ScriptWriter m_script;
    bool m_incomplete = false;
    int m_lines = 0;  // commands written
};

// Writes the whole job into the script at settings.scriptFile; returns the
// job's result.
int WriteJobScript(const JobSettings& settings, JobHost& host);

#endif

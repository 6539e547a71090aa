#include "engine/job/firststep.h"

#include "engine/job/segmenttime.h"

#include <wx/log.h>

#include <wx/intl.h>
#include <wx/tokenzr.h>

namespace
{
// The first paragraph of a message, on one line.
wxString OneLine(const wxString& message)
{
    wxString line;
    wxStringTokenizer lines(message, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
    {
        wxString part = lines.GetNextToken();
        part.Trim().Trim(false);
        if (part.empty())
        {
            if (line.empty())
                continue;
            break;
        }
        if (!line.empty())
            line += " ";
        line += part;
    }
    return line;
}
}

class FirstStep::QuietHost : public JobHost
{
public:
    // Never asked for a preview; a trial writes into a folder of its own.
    Answer AskOverwrite(const wxString&, bool) override { return Decline; }
    void ShowStatus(const wxString& text) override
    {
        if (!text.empty())
            status = text;
    }
    void ReportError(const wxString& text) override
    {
        if (error.empty())
            error = text;
    }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }

    wxString status;
    wxString error;
};

FirstStep::FirstStep(const JobSettings& settings, JobMode mode) : m_host(new QuietHost)
{
    if (settings.inputs.empty())
    {
        m_error = _("No input files.");
        return;
    }
    JobSettings first = settings;
    if (settings.kind != JobKind::Join)
        first.inputs = wxArrayString(1, &settings.inputs[0]);
    // The times first: of several mistakes, the line names a wrong time
    // before the switches or the inputs.
    wxString seek, duration, reason;
    if (settings.kind == JobKind::Cut &&
        !BuildSegmentSwitches(settings.startTime, settings.endTime, seek, duration, reason))
    {
        m_error = OneLine(reason);
        return;
    }
    {
        // The job tells its host, which keeps the reason; wx's own messages
        // from the file functions it calls may not reach the user's log
        // either. (Swapping the log target instead would flush it, showing
        // the messages a running job holds.)
        const wxLogNull quiet;
        m_job = MakeJob(first, mode, *m_host);
        m_ok = m_job->Prepare() && m_job->NextStep(m_step);
    }
    if (m_ok)
        return;
    reason = m_host->error.empty() ? m_host->status : m_host->error;
    m_error = OneLine(reason);
}

FirstStep::~FirstStep() = default;

wxString PreviewCommandLine(const JobSettings& settings, wxString& error)
{
    const FirstStep first(settings, JobMode::Preview);
    error = first.Error();
    return first.IsOk() ? first.Step().command.ShownLine() : wxString();
}

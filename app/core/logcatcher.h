#ifndef QUORVID_LOGCATCHER_H
#define QUORVID_LOGCATCHER_H

#include <wx/arrstr.h>
#include <wx/log.h>

// While it lives, every message logged on this thread is kept here instead
// of being shown: for work that reports its trouble as a result (a preview,
// a save with a reason to give) rather than through message boxes.
class LogCatcher : public wxLog
{
public:
    LogCatcher() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCatcher() override { wxLog::SetActiveTarget(m_previous); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    // Errors and warnings, oldest first.
    const wxArrayString& Errors() const { return m_errors; }
    wxString FirstError() const { return m_errors.empty() ? wxString() : m_errors[0]; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            m_errors.push_back(msg);
    }

private:
    wxLog* m_previous;
    wxArrayString m_errors;
};

#endif

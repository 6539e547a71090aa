#ifndef QUORVID_LOGRECORDER_H
#define QUORVID_LOGRECORDER_H

// Window-free log capture for unit tests: while alive it is the active log
// target and keeps the text of every error logged.

#include <wx/log.h>

#include <vector>

class LogRecorder : public wxLog
{
public:
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }

    const std::vector<wxString>& Errors() const { return m_errors; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Error)
            m_errors.push_back(msg);
    }

private:
    wxLog* m_previous;
    std::vector<wxString> m_errors;
};

#endif

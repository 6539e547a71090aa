#ifndef QUORVID_APPTRAITS_H
#define QUORVID_APPTRAITS_H

#include <wx/apptrait.h>
#include <wx/log.h>

// The application traits; they give the toolkit the program's log target.
class AppTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override;
};

// The toolkit's GUI log target, except that a single message is shown in the
// program's own box: with the program icon and, for an error, a Copy button
// that puts the message on the clipboard.
class AppLog : public wxLogGui
{
protected:
    // A file name's bytes that are not UTF-8 are shown as \xNN, in boxes and
    // on the status bar alike, instead of as unreadable private characters.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;
    void DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                int style) override;
};

#endif

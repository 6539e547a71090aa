#ifndef QUORVID_RUNREPORT_H
#define QUORVID_RUNREPORT_H

// What a run without a window says about each file as it ends: one line of
// text ("clip.mp4: Done"), or one JSON record for a program to read.

#include <wx/string.h>

#include <string>

struct FileReport
{
    enum Status
    {
        Done,
        Failed,
        Skipped,  // its output exists and was kept
        Stopped   // a signal stopped it; nothing is left of its output
    };
    wxString file;    // the input as given (a join: its output)
    wxString output;  // what it wrote, or was to write; "" when not known
    Status status = Done;
    wxString reason;  // Failed: why, on one line
};

// "<file>: Done", "<file>: Failed: <reason>", "<file>: Skipped",
// "<file>: Stopped", ending in a line feed, with the file on one line as
// the window shows it: control characters and bytes that are not UTF-8 as
// \xNN (--json gives the names whole).
std::string ReportLine(const FileReport& report);

// {"file":"...","output":"...","status":"done","reason":"..."} and a line
// feed. JSON holds only Unicode: a byte of a name that is not UTF-8 comes
// out as the private-use character it is carried as (U+100000 + the byte).
std::string ReportJson(const FileReport& report);

// Several lines of an error as one, for a report's reason.
wxString OneLine(const wxString& text);

#endif

#ifndef QUORVID_JOBSUMMARY_H
#define QUORVID_JOBSUMMARY_H

#include <wx/string.h>

#include <vector>

// The heading that ends a job: "Execution terminated." for a job result of
// 255, else "Execution complete.".
wxString JobHeading(int result);

// The message shown after a job: the heading, then the processed count, then
// the skipped (outputs kept), failed and cancelled counts when they are not zero.
wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled, int skipped = 0);

// "2 files were made in software: their hardware encoder failed." and a
// line break, for the summary after its counts; empty for none.
wxString SoftwareFallbackText(int fellBack);

// "Skipped 2 files (their outputs exist)."
wxString SkippedText(int skipped);

// A temporary output of the job's that could not be removed, and why.
struct StrandedFile
{
    wxString path;
    wxString reason;  // the system's words
};

// What the job tidied and what it could not, for the end of its summary:
// "Removed 2 unfinished files left by an earlier run.", then a line naming
// each temporary output that stayed ("Could not remove the unfinished file
// /out/.a.quorvid-4711-3kf9Zx.mkv: Permission denied"), at most
// `shownInline` of them and "... and N more." after. Empty when there is
// nothing to tell.
wxString CleanupText(int leftoversRemoved, const std::vector<StrandedFile>& stranded, size_t shownInline = 5);

#endif

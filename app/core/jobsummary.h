#ifndef QUORVID_JOBSUMMARY_H
#define QUORVID_JOBSUMMARY_H

#include <wx/string.h>

// The heading that ends a job: "Execution terminated." for a job result of
// 255, else "Execution complete.".
wxString JobHeading(int result);

// The message shown after a job: the heading, then the processed count, then
// the skipped (outputs kept), failed and cancelled counts when they are not zero.
wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled, int skipped = 0);

// "Skipped 2 files (their outputs exist)."
wxString SkippedText(int skipped);

#endif

#ifndef QUORVID_JOBSUMMARY_H
#define QUORVID_JOBSUMMARY_H

#include <wx/string.h>

#include <vector>

// The heading that ends a job: "Execution terminated." for a job result of
// 255, else "Execution complete.".
wxString JobHeading(int result);

// The message shown after a job: the heading, then the processed count, then
// the skipped (outputs kept), failed and cancelled counts when they are not zero.
// `joinedOutput`: the file a join made, named after the count; empty for
// other jobs and for a join that made none.
wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled, int skipped = 0,
                    const wxString& joinedOutput = wxString());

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

// What the checks of a job's outputs found, and what the Trash option did.
struct CheckTally
{
    int shorter = 0;     // outputs kept that are shorter than asked
    int warned = 0;      // outputs kept with a warning (damage words, decoding errors)
    int trashed = 0;     // inputs moved to the Trash
    int trashKept = 0;   // inputs that were to go and stayed (no Trash there)
};

// "2 outputs are shorter than their input.", "1 output has a warning
// (see its row).", "Moved 3 inputs to the Trash.", "1 input could not be
// moved to the Trash (see its row)."; one line each, those not zero.
wxString CheckText(const CheckTally& tally);

#endif

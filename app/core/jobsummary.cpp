/*
 * Builds the texts that tell how a job ended, with wxPLURAL picking the translated form that fits
 * each count. JobSummary starts from the heading its caller passes and adds a line for each count,
 * taking the skipped line from SkippedText.
 */
#include "app/core/jobsummary.h"

#include <wx/translation.h>

wxString JobHeading(int result)
{
    return result == 255 ? _("Execution terminated.") : _("Execution complete.");
}

wxString SkippedText(int skipped)
{
    return wxString::Format(wxPLURAL("Skipped %i file (its output exists).", "Skipped %i files (their outputs exist).",
                                     skipped),
                            skipped);
}

wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled, int skipped)
{
    wxString summary = heading + "\n\n";
    // The count goes in twice: once to choose the plural form, once to be printed. This line stays
    // even for 0.
    summary += wxString::Format(wxPLURAL("Successfully processed %i file.", "Successfully processed %i files.", processed),
                                processed) +
               "\n";
    // With 3 processed and 1 failed, the text is the heading, a blank line and these two lines.
    if (skipped > 0)
        summary += SkippedText(skipped) + "\n";
    if (failed > 0)
        summary += wxString::Format(wxPLURAL("Failed to process %i file.", "Failed to process %i files.", failed), failed) +
                   "  \n";
    if (cancelled > 0)
        summary += wxString::Format(wxPLURAL("Cancelled %i file.", "Cancelled %i files.", cancelled), cancelled) + "  \n";
    return summary;
}

/*
 * Builds the texts that end a job from counts and paths passed in, and keeps no state between
 * calls. The parts meant to follow the summary come back as whole lines with their own line
 * breaks, or as an empty string when there is nothing to tell, so they can be appended one after
 * another without checks. The heading and the skipped line carry no break; the summary adds it.
 */
#include "engine/job/jobsummary.h"

#include "engine/files/pathtext.h"

#include <wx/translation.h>

#include <algorithm>

wxString JobHeading(int result)
{
    // Every result but 255 reads as complete, failures included; the failed count in the summary
    // tells those apart.
    return result == 255 ? _("Execution terminated.") : _("Execution complete.");
}

wxString SkippedText(int skipped)
{
    // The count is passed twice: once to choose the singular or plural form, once to fill the
    // placeholder.
    return wxString::Format(wxPLURAL("Skipped %i file (its output exists).", "Skipped %i files (their outputs exist).",
                                     skipped),
                            skipped);
}

wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled, int skipped,
                   const wxString& joinedOutput)
{
    wxString summary = heading + "\n\n";
    // Written even for zero, unlike the counts below, so a summary always says how much was
    // processed.
    summary += wxString::Format(wxPLURAL("Successfully processed %i file.", "Successfully processed %i files.", processed),
                                processed) +
               "\n";
    if (!joinedOutput.empty())
        summary += wxString::Format(_("Joined into %s."), PathText::DisplayLine(joinedOutput)) + "\n";
    if (skipped > 0)
        summary += SkippedText(skipped) + "\n";
    if (failed > 0)
        summary += wxString::Format(wxPLURAL("Failed to process %i file.", "Failed to process %i files.", failed), failed) +
                   "  \n";
    if (cancelled > 0)
        summary += wxString::Format(wxPLURAL("Cancelled %i file.", "Cancelled %i files.", cancelled), cancelled) + "  \n";
    return summary;
}

wxString CleanupText(int leftoversRemoved, const std::vector<StrandedFile>& stranded, size_t shownInline)
{
    wxString text;
    if (leftoversRemoved > 0)
        text += wxString::Format(wxPLURAL("Removed %i unfinished file left by an earlier run.",
                                          "Removed %i unfinished files left by an earlier run.", leftoversRemoved),
                                 leftoversRemoved) +
                "\n";
    // With 7 stranded files and a limit of 5, five are named and the last line says "... and 2
    // more."; with 5 or fewer that line is left out.
    const size_t shown = std::min(shownInline, stranded.size());
    for (size_t i = 0; i < shown; ++i)
        text += wxString::Format(_("Could not remove the unfinished file %s: %s"), stranded[i].path,
                                 stranded[i].reason) +
                "\n";
    if (shown < stranded.size())
        text += wxString::Format(_("... and %zu more."), stranded.size() - shown) + "\n";
    return text;
}

wxString SoftwareFallbackText(int fellBack)
{
    // Zero and negative counts both give an empty string, without a line break, so appending it
    // changes nothing.
    if (fellBack <= 0)
        return wxString();
    return wxString::Format(wxPLURAL("%d file was made in software: its hardware encoder failed.",
                                     "%d files were made in software: their hardware encoder failed.", fellBack),
                            fellBack) +
           "\n";
}

wxString CheckText(const CheckTally& tally)
{
    // The four counts are tested independently: 2 shorter and 3 trashed give two lines, in the
    // order of the tests, and a tally of zeros gives none.
    wxString text;
    if (tally.shorter > 0)
        text += wxString::Format(wxPLURAL("%i output is shorter than its input.",
                                          "%i outputs are shorter than their input.", tally.shorter),
                                 tally.shorter) +
                "\n";
    if (tally.warned > 0)
        text += wxString::Format(wxPLURAL("%i output has a warning (see its row).",
                                          "%i outputs have warnings (see their rows).", tally.warned),
                                 tally.warned) +
                "\n";
    if (tally.trashed > 0)
        text += wxString::Format(wxPLURAL("Moved %i input to the Trash.", "Moved %i inputs to the Trash.",
                                          tally.trashed),
                                 tally.trashed) +
                "\n";
    if (tally.trashKept > 0)
        text += wxString::Format(wxPLURAL("%i input could not be moved to the Trash (see its row).",
                                          "%i inputs could not be moved to the Trash (see their rows).",
                                          tally.trashKept),
                                 tally.trashKept) +
                "\n";
    return text;
}

/*
 * Goes through the settings from inputs to times and returns one sentence at the first failure, so
 * a later message shows only once everything before it is in order.
 */
#include "engine/job/readiness.h"

#include "engine/job/segmenttime.h"
#include "engine/settings/presetoutput.h"

#include <wx/intl.h>

namespace
{
// A cut's times, as the job would read them; empty when they would do.
wxString TimesProblem(const JobSettings& settings)
{
    if (settings.kind != JobKind::Cut)
        return wxString();
    long long start = 0, end = 0;
    const bool hasStart = !settings.startTime.Strip(wxString::both).empty();
    const bool hasEnd = !settings.endTime.Strip(wxString::both).empty();
    // A blank field is skipped here because ParseSegmentTime returns false for empty text, and a
    // cut may leave either end open.
    if ((hasStart && !ParseSegmentTime(settings.startTime, start)) ||
        (hasEnd && !ParseSegmentTime(settings.endTime, end)))
        return _("Type the times as 00:01:30.5 or as seconds");
    // Without a start text, start stays 0, so an end of "0" is refused. So is "1:30" to "90", as
    // both read as 90000000 microseconds.
    if (hasEnd && end <= start)
        return _("The end time must be later than the start time");
    return wxString();
}
} // namespace

wxString WhyNotReady(const JobSettings& settings)
{
    const bool join = settings.kind == JobKind::Join;
    if (settings.inputs.empty())
        return _("Choose input files");
    if (settings.outputFolder.empty())
        return _("Choose the output folder");
    if (settings.outputSpec.empty())
        return join ? _("Type the output's file name and extension") : _("Type the output's suffix and extension");
    const wxString outputProblem = PresetOutput::Problem(settings.outputSpec, join);
    if (!outputProblem.empty())
        return outputProblem;
    if (settings.switches.empty())
        return _("Choose a preset or type ffmpeg's switches");
    return TimesProblem(settings);
}

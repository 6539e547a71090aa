#include "app/core/segmenttime.h"

#include "common/kwxfilecommon.h"

#include <wx/log.h>

#include <charconv>
#include <cmath>

double ParseSegmentTime(const wxString& text)
{
    wxString rest = text;
    const long first = ksFileCommon::ReadIntToken(rest);
    long hours = 0;
    long minutes = first;
    if (rest.Contains(":"))
    {
        hours = first;
        minutes = ksFileCommon::ReadIntToken(rest);
    }
    const double seconds = ksFileCommon::ReadDoubleToken(rest);
    return seconds + minutes * 60.0 + hours * 60.0 * 60.0;
}

bool BuildSegmentSwitches(const wxString& startText, const wxString& endText,
                          wxString& seekSwitch, wxString& durationSwitch)
{
    seekSwitch = "-ss " + startText;
    if (startText.empty() || startText == "0" || startText == "00" ||
        startText.Contains("00:00:00"))
        seekSwitch.clear();

    durationSwitch.clear();
    if (endText.empty())
        return true;

    const double start = startText.empty() ? 0.0 : ParseSegmentTime(startText);
    const double end = ParseSegmentTime(endText);
    const double duration = end - start;
    // A number too large for a double reads as infinity; "-t inf" would only
    // fail later inside ffmpeg, so it is refused here like any empty segment.
    if (!(duration > 0.0) || !std::isfinite(duration))
    {
        wxLogError("End time must be later than Start time!");
        return false;
    }
    // "-t %3.1f" with a point whatever the locale: printf-style formatting
    // (wxString::Format, and even wxString::FromCDouble here) follows
    // LC_NUMERIC, to_chars never does. One decimal already takes three
    // characters, so the width of 3 never pads.
    char digits[400];  // room for the largest finite double in fixed notation
    const std::to_chars_result formatted =
        std::to_chars(digits, digits + sizeof digits, duration, std::chars_format::fixed, 1);
    durationSwitch = "-t " + wxString::FromAscii(digits, size_t(formatted.ptr - digits));
    return true;
}

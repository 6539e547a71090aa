#ifndef QUORVID_SEGMENTTIME_H
#define QUORVID_SEGMENTTIME_H

#include <wx/string.h>

// Reads one time field, [[HH:]MM:]SS[.fraction] with minutes and seconds
// below 60 or a plain number of seconds, blanks around it allowed. Gives
// whole microseconds (further digits are dropped, as ffmpeg drops them) and
// returns false for any other text, empty text included.
bool ParseSegmentTime(const wxString& text, long long& microseconds);

// Builds ffmpeg's seek switch ("-ss " + the start text, or empty when the
// start is empty or zero) and duration switch ("-t " + end minus start in
// seconds, exact and with a point whatever the locale, or empty without an
// end). Returns false, with the one error's text in `error` for the caller
// to report, when a field that is not empty is not a time, or when the end
// is not later than the start.
bool BuildSegmentSwitches(const wxString& startText, const wxString& endText,
                          wxString& seekSwitch, wxString& durationSwitch, wxString& error);

// The duration as BuildSegmentSwitches writes it: seconds with a point, at
// least one decimal, no trailing zeros beyond it ("1.0", "1.345").
wxString FormatSeconds(long long microseconds);

#endif

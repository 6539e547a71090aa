#ifndef QUORVID_SEGMENTTIME_H
#define QUORVID_SEGMENTTIME_H

#include <wx/string.h>

// Reads a time text as [[HH]:]MM:SS.SSS into seconds; a bare number counts
// as minutes. Fields without digits read as 0; nothing here fails.
double ParseSegmentTime(const wxString& text);

// Builds ffmpeg's seek switch ("-ss " + the start text as typed, or empty
// when the start is empty or zero) and duration switch ("-t " + end minus
// start with one decimal and a point, or empty without an end text).
// Returns false, after logging an error, when the end is not later than the
// start.
bool BuildSegmentSwitches(const wxString& startText, const wxString& endText,
                          wxString& seekSwitch, wxString& durationSwitch);

#endif

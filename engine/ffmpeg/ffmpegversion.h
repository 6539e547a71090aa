#ifndef QUORVID_FFMPEGVERSION_H
#define QUORVID_FFMPEGVERSION_H

#include <wx/string.h>

// The version line of `ffmpeg -version`'s output: its first line, without
// blanks around it; empty when the output holds no text.
wxString FfmpegVersionLine(const wxString& output);

// The About box's text about the ffmpeg in use, from its path (empty: none
// on PATH) and its version line (empty: it could not be read).
wxString FfmpegInUseText(const wxString& path, const wxString& versionLine);

#endif

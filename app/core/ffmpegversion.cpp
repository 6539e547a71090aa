/*
 * Extracts the first non-blank line of ffmpeg's output and words the message naming the ffmpeg in
 * use.
 */
#include "app/core/ffmpegversion.h"

wxString FfmpegVersionLine(const wxString& output)
{
    wxString text = output;
    // Otherwise a leading newline would yield an empty line.
    text.Trim(false);
    wxString line = text.BeforeFirst('\n');
    line.Trim(true).Trim(false);
    return line;
}

wxString FfmpegInUseText(const wxString& path, const wxString& versionLine)
{
    if (path.empty())
        return "ffmpeg in use: none found on PATH";
    return "ffmpeg in use: " + path + "\n" +
           (versionLine.empty() ? wxString("(its version could not be read)") : versionLine);
}

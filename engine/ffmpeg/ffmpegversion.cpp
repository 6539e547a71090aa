/*
 * Makes display text from ffmpeg's version output and path, without running anything.
 */
#include "engine/ffmpeg/ffmpegversion.h"

#include <wx/translation.h>

wxString FfmpegVersionLine(const wxString& output)
{
    wxString text = output;
    // Trimming the left side first also removes leading newlines, so output that opens with an
    // empty line still gives its version line.
    text.Trim(false);
    wxString line = text.BeforeFirst('\n');
    line.Trim(true).Trim(false);
    return line;
}

wxString FfmpegInUseText(const wxString& path, const wxString& versionLine)
{
    if (path.empty())
        return _("ffmpeg in use: none found on PATH");
    return wxString::Format(_("ffmpeg in use: %s"), path) + "\n" +
           (versionLine.empty() ? wxString(_("(its version could not be read)")) : versionLine);
}

/*
 * Finds programs and ffmpeg's manual on disk from a ':'-separated folder list that the caller
 * passes in. Nothing is kept between calls, so each one sees the disk as it is then.
 */
#include "engine/ffmpeg/ffmpeglocator.h"

#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsExecutableFile(const wxString& candidate)
{
    const wxScopedCharBuffer path = candidate.fn_str();
    struct stat info;
    // A directory can pass X_OK too, so S_ISREG is what keeps out a folder that has the program's
    // name. stat follows links, so a link to a program counts.
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}
}

wxString FindExecutableOnPath(const wxString& name, const wxString& pathList)
{
    // A name with a slash is a path, as for the system's own search.
    if (name.Find('/') != wxNOT_FOUND)
        return IsExecutableFile(name) ? name : wxString();
    // Empty entries are dropped: "/a::/b" searches /a and /b.
    wxStringTokenizer folders(pathList, ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens())
    {
        const wxString candidate = wxFileName(folders.GetNextToken(), name).GetFullPath();
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return wxString();
}

wxFileName FindFfmpegHelpFile(const wxString& pathList)
{
    wxPathList folders;
    folders.Add(wxStringTokenize(pathList, ":", wxTOKEN_STRTOK));
    const wxString ffmpeg = folders.FindValidPath("ffmpeg");
    if (ffmpeg.empty())
        return wxFileName();

    const char* const relativeLocations[] = {
        "../doc/ffmpeg-all.html",
        "../share/doc/ffmpeg/manual/ffmpeg-all.html",
    };
    wxFileName first;
    for (const char* relative : relativeLocations)
    {
        wxFileName candidate(relative);
        // For /usr/bin/ffmpeg the first candidate becomes /usr/doc/ffmpeg-all.html.
        candidate.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, wxPathOnly(ffmpeg));
        if (candidate.FileExists())
            return candidate;
        if (!first.IsOk())
            first = candidate;
    }
    return first;
}

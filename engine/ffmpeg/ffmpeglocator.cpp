#include "engine/ffmpeg/ffmpeglocator.h"

#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include <sys/stat.h>
#include <unistd.h>

wxString FindExecutableOnPath(const wxString& name, const wxString& pathList)
{
    wxStringTokenizer folders(pathList, ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens())
    {
        const wxString candidate = wxFileName(folders.GetNextToken(), name).GetFullPath();
        const wxScopedCharBuffer path = candidate.fn_str();
        struct stat info;
        if (stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0)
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
        candidate.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, wxPathOnly(ffmpeg));
        if (candidate.FileExists())
            return candidate;
        if (!first.IsOk())
            first = candidate;
    }
    return first;
}

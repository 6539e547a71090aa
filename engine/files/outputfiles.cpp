/*
 * Answers, before an output is written, whether its name may be used, and finds a numbered name
 * when it is taken. CanWriteFile stops at the first failed check and leaves a translated message
 * in error; the numbering asks NameTaken about each candidate. Nothing here creates or reserves a
 * file, so an answer describes the file system at the moment of the call.
 */
#include "engine/files/outputfiles.h"

#include <wx/translation.h>

#include <sys/stat.h>

bool OutputFiles::CanWriteFile(wxFileName fileName, wxString& error)
{
    const wxString fullPath = fileName.GetFullPath();
    if (!fileName.IsOk())
    {
        error = wxString::Format(_("Error - invalid filename:\n%s\n"), fullPath);
        return false;
    }
    if (!fileName.DirExists())
    {
        error = wxString::Format(_("Error - folder does not exist:\n%s\n"), fullPath);
        return false;
    }
    // Both probes are access() checks: nothing is opened, created or touched.
    if (!wxFileName::IsDirWritable(fileName.GetPath(wxPATH_GET_VOLUME)))
    {
        error = wxString::Format(_("Error - no write permission on this folder:\n%s\n"), fullPath);
        return false;
    }
    // A writable folder can still hold a read-only file, so an existing file gets its own check; a
    // new name passes on the folder's permission alone.
    if (fileName.FileExists() && !wxFileName::IsFileWritable(fullPath))
    {
        error = wxString::Format(_("Error - File is in use, or you do not have write permission:\n%s\n"), fullPath);
        return false;
    }
    return true;
}

bool OutputFiles::NameTaken(const wxFileName& fileName)
{
    // lstat, not stat: a dangling link holds its name as much as a file
    // does, and writing to it would create the link's target instead.
    struct stat info;
    const wxCharBuffer name = fileName.GetFullPath().fn_str();
    return name.data() && lstat(name.data(), &info) == 0;
}

bool OutputFiles::MakeNumberedVersion(wxFileName& fileName)
{
    return MakeNumberedVersion(fileName, nullptr);
}

bool OutputFiles::MakeNumberedVersion(wxFileName& fileName, const std::function<bool(const wxFileName&)>& alsoTaken)
{
    // The shorter overload passes nullptr, so alsoTaken is tested before it is called, and it is
    // asked only about names that are free on disk.
    const auto taken = [&](const wxFileName& candidate) {
        return NameTaken(candidate) || (alsoTaken && alsoTaken(candidate));
    };
    if (!taken(fileName))
        return true;
    const wxString name = fileName.GetName();
    for (int n = 1; n <= 9999; ++n)
    {
        // Each try starts from the original name, so numbers do not pile up: with clip.mp4 and
        // clip(1).mp4 taken, the result is clip(2).mp4. fileName changes only on success.
        wxFileName candidate(fileName);
        candidate.SetName(wxString::Format("%s(%i)", name, n));
        if (!taken(candidate))
        {
            fileName = candidate;
            return true;
        }
    }
    return false;
}

wxString OutputFiles::OpenFailedText(const wxString& fileName)
{
    return wxString::Format(_("Error - Failed to open file:\n%s"), fileName);
}

wxString OutputFiles::FileWriteErrorText(const wxString& fileName)
{
    return wxString::Format(_("Error Writing to File:\n%s"), fileName);
}

#ifndef QUORVID_OUTPUTFILES_H
#define QUORVID_OUTPUTFILES_H

#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

// Where an output may go: whether a name may be written, whether it is taken,
// the numbered name that avoids a taken one, and the messages for a file
// that could not be opened or written.
namespace OutputFiles
{
// Whether fileName may be written; false, with `error` saying what the
// first failed check found, when not. The caller reports it.
bool CanWriteFile(wxFileName fileName, wxString& error);
// Leaves fileName alone when nothing holds its name, else moves it to
// the first free "name(n).ext"; false when none up to 9999 is free.
bool MakeNumberedVersion(wxFileName& fileName);
// The same, where a name also counts as taken when `alsoTaken` says so
// (a name another step of the job is about to write).
bool MakeNumberedVersion(wxFileName& fileName, const std::function<bool(const wxFileName&)>& alsoTaken);
// True when any directory entry (a dangling link too) holds the name.
bool NameTaken(const wxFileName& fileName);
// The messages for a file that could not be opened or written.
wxString OpenFailedText(const wxString& fileName);
wxString FileWriteErrorText(const wxString& fileName);
} // namespace OutputFiles

#endif

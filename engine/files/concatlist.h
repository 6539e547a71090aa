#ifndef QUORVID_CONCATLIST_H
#define QUORVID_CONCATLIST_H

#include <wx/arrstr.h>
#include <wx/string.h>

// The line naming `path` in ffmpeg's concat list: file '...' with each
// single quote written as '\'' so ffmpeg reads the path back exactly.
// Returns false for a path that no list line can hold (a line break).
bool MakeConcatListLine(const wxString& path, wxString& line);

// The text of a whole list for `paths`, in order; false, with the offending
// path in `badPath`, when one of them cannot be listed.
bool MakeConcatList(const wxArrayString& paths, wxString& list, wxString& badPath);

#endif

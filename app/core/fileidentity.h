#ifndef QUORVID_FILEIDENTITY_H
#define QUORVID_FILEIDENTITY_H

#include <wx/arrstr.h>
#include <wx/string.h>

// True when writing `output` would replace `input`: the two names are the
// same text ignoring case, or both lead to the same existing file (through a
// symbolic link or a differently written folder).
bool WouldReplaceInput(const wxString& output, const wxString& input);

// The first of `inputs` that writing `output` would replace, or empty.
wxString FindReplacedInput(const wxString& output, const wxArrayString& inputs);

#endif

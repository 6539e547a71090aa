#ifndef QUORVID_FILENAMEFIT_H
#define QUORVID_FILENAMEFIT_H

#include <wx/string.h>

// The longest file name the usual Linux file systems take, in bytes.
const size_t kFileNameMax = 255;

// A name made of `prefix`, `stem` and `suffix` that the file system takes:
// when the three together are longer than kFileNameMax bytes (in the
// file-name encoding), `stem` loses whole characters from its end until
// they fit. For the hidden names a file is written under before it takes
// its real one, whose marks would otherwise push a long name past the limit.
wxString FitFileName(const wxString& prefix, const wxString& stem, const wxString& suffix);

#endif

#ifndef QUORVID_PATHTEXT_H
#define QUORVID_PATHTEXT_H

#include <wx/string.h>

// Path and text helpers: the parts of a path, a name as the user should read it,
// trimming, and numbers read off the front of a text whatever the locale.
// The start folder of the pickers is here too: it needs no window.
namespace PathText
{
wxString GetStartFolder(wxString folder);
wxString GetFolderPart(wxString path);
wxString GetFullNamePart(wxString path);
wxString GetExtPart(wxString path);
wxString StripExtension(wxString name);
// A path as the user should read it: a byte of a file name that is not
// UTF-8 (carried by the file-name conversion as a private-use
// character) is shown as \xNN.
wxString DisplayName(const wxString& path);
// The same for a name shown on one line (a label, the status bar, a
// notification): control characters such as a line break in the name
// are shown as \xNN as well, so the whole name stays visible.
wxString DisplayLine(const wxString& name);
void TrimLeading(wxString& text, wxString set);
void TrimTrailing(wxString& text, wxString set);
long ReadIntToken(wxString& text);
double ReadDoubleToken(wxString& text);
} // namespace PathText

#endif

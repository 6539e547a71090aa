#ifndef QUORVID_PICKERS_H
#define QUORVID_PICKERS_H

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;
class wxFileDialogCustomizeHook;

// The three pickers: input files, an output file and a folder. Each opens
// in the folder the user last chose, and returns the dialog's answer.
namespace Pickers
{
int SelectInputFiles(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                     wxArrayString& paths, wxString message, bool sort);
// `options`, when given, adds its controls to the dialog.
int SelectOutputFile(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                     wxString& path, wxString& ext, wxString message,
                     wxFileDialogCustomizeHook* options = nullptr);
int SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist);
} // namespace Pickers

#endif

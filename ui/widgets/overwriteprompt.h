#ifndef QUORVID_OVERWRITEPROMPT_H
#define QUORVID_OVERWRITEPROMPT_H

#include <wx/string.h>

class wxWindow;

// The question about an output that exists already.
namespace OverwritePrompt
{
// Returns wxID_YES (replace), wxID_DUPLICATE (numbered name), wxID_IGNORE
// (keep the file, skip its input; only with `offerSkip`) or wxID_NO;
// *applyToAll tells whether the answer holds for later files too.
// `offerSkip` asks in OverwriteDialog, with every answer for many files.
int AskOverwrite(wxWindow* parent, wxString fileName, bool* applyToAll,
                 bool declineAsCancel, bool offerKeepAll, bool offerSkip = false);
} // namespace OverwritePrompt

#endif

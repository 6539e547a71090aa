#ifndef QUORVID_OVERWRITEDIALOG_H
#define QUORVID_OVERWRITEDIALOG_H

#include <wx/dialog.h>
#include <wx/string.h>

// The question about an output that exists, when one answer may hold for
// many files: Yes, YES TO ALL, Skip, SKIP ALL, KEEP ALL and Cancel. A
// message box holds at most four buttons, so this is a dialog of our own,
// laid out like one. ShowModal() returns the id of the button pressed;
// Escape and the close box give wxID_CANCEL.
class OverwriteDialog : public wxDialog
{
public:
    enum ButtonId
    {
        ReplaceId = wxID_YES,
        ReplaceAllId = wxID_YESTOALL,
        SkipId = wxID_IGNORE,
        SkipAllId = wxID_NOTOALL,
        KeepAllId = wxID_DUPLICATE,
        CancelId = wxID_CANCEL
    };

    OverwriteDialog(wxWindow* parent, const wxString& message, const wxString& title);

    const wxString& GetMessage() const { return m_message; }

private:
    void AddButton(wxSizer* row, int id, const wxString& label);

    wxString m_message;
};

#endif

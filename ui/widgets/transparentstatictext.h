#ifndef QUORVID_TRANSPARENTSTATICTEXT_H
#define QUORVID_TRANSPARENTSTATICTEXT_H

#include <wx/stattext.h>

// A static text that draws only its letters, so that whatever the parent
// paints shows around them. Create it with wxTRANSPARENT_WINDOW.
class TransparentStaticText : public wxStaticText
{
public:
    TransparentStaticText();
    TransparentStaticText(wxWindow* parent, wxWindowID id, wxString label,
                          wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize,
                          long style = 0, wxString name = wxStaticTextNameStr);

    virtual void OnPaint(wxPaintEvent& event);

    // Sets the text, shown as it is (no mnemonic), with its own face, size,
    // weight and colour. On GTK they go into the label's markup rather than
    // a style sheet per control, which GTK would parse and match for each
    // text before showing it.
    void SetStyledLabel(const wxString& label, const wxFont& font, const wxColour& colour);

private:
    wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
    wxDECLARE_EVENT_TABLE();
};

#endif

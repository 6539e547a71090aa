#include "app/transparentstatictext.h"

#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(TransparentStaticText, wxStaticText);

wxBEGIN_EVENT_TABLE(TransparentStaticText, wxStaticText)
    EVT_PAINT(TransparentStaticText::OnPaint)
wxEND_EVENT_TABLE()

TransparentStaticText::TransparentStaticText() = default;

TransparentStaticText::TransparentStaticText(wxWindow* parent, wxWindowID id, wxString label,
                                             wxPoint pos, wxSize size, long style, wxString name)
    : wxStaticText(parent, id, label, pos, size, style, name)
{
}

// On GTK the control is a GtkLabel, which has no window of its own and gets
// no paint events: it draws only its glyphs over the parent's painting, so
// it is transparent already. Ports that paint the control themselves come
// here.
void TransparentStaticText::OnPaint(wxPaintEvent& WXUNUSED(event))
{
    // No background is filled: the parent's picture stays around the letters.
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxSize size = dc.GetSize();
    dc.DrawLabel(GetLabel(), wxNullBitmap, wxRect(0, 0, size.GetWidth(), size.GetHeight()),
                 GetWindowStyleFlag() & wxALIGN_MASK, -1);
}

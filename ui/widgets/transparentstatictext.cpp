#include "ui/widgets/transparentstatictext.h"

#include <wx/dcclient.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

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

void TransparentStaticText::SetStyledLabel(const wxString& label, const wxFont& font, const wxColour& colour)
{
#ifdef __WXGTK__
    // The window keeps the font, colour and text it shows, for whoever
    // asks, without GTK styling the label through a style sheet of its own.
    wxWindowBase::SetFont(font);
    wxWindowBase::SetForegroundColour(colour);
    m_labelOrig = label;
    char* text = g_markup_escape_text(label.utf8_str(), -1);
    const wxString markup = wxString::Format("<span font_desc=\"%s\" foreground=\"%s\">%s</span>",
                                             font.GetNativeFontInfoDesc(), colour.GetAsString(wxC2S_HTML_SYNTAX),
                                             wxString::FromUTF8(text));
    g_free(text);
    gtk_label_set_markup(GTK_LABEL(GetHandle()), markup.utf8_str());
    InvalidateBestSize();
#else
    SetFont(font);
    SetForegroundColour(colour);
    SetLabel(label);
#endif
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

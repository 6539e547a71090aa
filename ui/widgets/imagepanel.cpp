/*
 * Paints one bitmap in a panel, at its own size from the top left corner or stretched to the
 * client area, and only clears the background while there is no valid bitmap.
 */
#include "ui/widgets/imagepanel.h"

#include <wx/dcclient.h>

wxIMPLEMENT_CLASS(wxImagePanel, wxPanel);

wxImagePanel::wxImagePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ImagePanel"),
      m_bitmap(wxNullBitmap),
      m_stretch(false)
{
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

void wxImagePanel::OnPaint(wxPaintEvent& WXUNUSED(event))
{
    wxPaintDC dc(this);
    dc.Clear();
    if (!m_bitmap.IsOk())
        return;

    if (m_stretch && m_bitmap.GetWidth() > 0 && m_bitmap.GetHeight() > 0)
    {
        const wxSize client = GetClientSize();
        // A 400x200 bitmap in a 200x200 area gets the scales 0.5 and 1.0, so its proportions are
        // not kept.
        dc.SetUserScale(double(client.GetWidth()) / m_bitmap.GetWidth(),
                        double(client.GetHeight()) / m_bitmap.GetHeight());
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
    dc.SetUserScale(1.0, 1.0);
}

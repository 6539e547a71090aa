#ifndef QUORVID_IMAGEPANEL_H
#define QUORVID_IMAGEPANEL_H

#include <wx/bitmap.h>
#include <wx/panel.h>

// A panel that paints a bitmap, optionally stretched over its whole area.
// The owner sets m_bitmap and m_stretch and calls Refresh().
class wxImagePanel : public wxPanel
{
public:
    explicit wxImagePanel(wxWindow* parent);

    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;
    bool m_stretch;

private:
    wxDECLARE_CLASS(wxImagePanel);
};

#endif

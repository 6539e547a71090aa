#ifndef QUORVID_STEADYFRAME_H
#define QUORVID_STEADYFRAME_H

#include <wx/frame.h>

// A frame that keeps its default colours and font until the theme changes.
// wxWidgets looks them up at every paint of a top-level window (for the
// paint's device context), and on GTK 3 each lookup builds a new style
// context and asks the X server about the window manager: several times per
// redraw, in windows that a running job redraws many times a second.
class SteadyFrame : public wxFrame
{
public:
    using wxFrame::wxFrame;

    wxVisualAttributes GetDefaultAttributes() const override;

protected:
    // Forgets them when the theme changes.
    bool TryBefore(wxEvent& event) override;

private:
    mutable wxVisualAttributes m_attributes;
    mutable bool m_attributesKnown = false;
};

#endif

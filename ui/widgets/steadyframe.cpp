/*
 * Caches the frame's default attributes at the first request.
 */
#include "ui/widgets/steadyframe.h"

wxVisualAttributes SteadyFrame::GetDefaultAttributes() const
{
    if (!m_attributesKnown)
    {
        m_attributes = wxFrame::GetDefaultAttributes();
        m_attributesKnown = true;
    }
    return m_attributes;
}

bool SteadyFrame::TryBefore(wxEvent& event)
{
    // Only marks the cache stale; the next request looks them up again.
    if (event.GetEventType() == wxEVT_SYS_COLOUR_CHANGED)
        m_attributesKnown = false;
    return wxFrame::TryBefore(event);
}

#ifndef QUORVID_STATUSBAR_H
#define QUORVID_STATUSBAR_H

#include "ui/widgets/accessibility.h"

#include <wx/statusbr.h>

// The frame's status bar. wx's own repaints a changed text at once, with a
// round trip to the X server, so that text shows before a long blocking
// operation. Nothing here blocks: every run waits in an event loop that
// paints, so a changed text is painted there with everything else, and a
// job's two texts between runs cost nothing on the way to the next run.
class StatusBar : public wxStatusBar
{
public:
    StatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
        Accessibility::SetStatusText(this, wxString());
    }

protected:
    void DoUpdateStatusText(int number) override
    {
        wxRect rect;
        if (GetFieldRect(number, rect))
            RefreshRect(rect);
        // wx draws this bar itself: screen readers get its text this way,
        // once the program is idle again (telling them is a round trip on the
        // accessibility bus that a job's next run need not wait for).
        if (number == 0 && !m_accessibleTextQueued)
        {
            m_accessibleTextQueued = true;
            CallAfter([this] {
                m_accessibleTextQueued = false;
                Accessibility::SetStatusText(this, GetStatusText(0));
            });
        }
    }

private:
    bool m_accessibleTextQueued = false;
};

#endif

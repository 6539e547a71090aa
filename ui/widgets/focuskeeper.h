#ifndef QUORVID_FOCUSKEEPER_H
#define QUORVID_FOCUSKEEPER_H

#include <wx/button.h>  // the usual fallbacks are buttons
#include <wx/weakref.h>
#include <wx/window.h>

// Gives the focus back, when it goes out of scope, to the control that had
// it when it was made. A job or a dialog disables the window, and GTK drops
// the focus of a disabled control for good: without this nothing would have
// the focus afterwards. When that control is gone, hidden or disabled by
// then, `fallback` gets the focus instead.
class FocusKeeper
{
public:
    explicit FocusKeeper(wxWindow* fallback = nullptr) : m_focus(wxWindow::FindFocus()), m_fallback(fallback) {}
    ~FocusKeeper()
    {
        wxWindow* target = m_focus.get();
        if (!Usable(target))
            target = m_fallback.get();
        if (Usable(target))
            target->SetFocus();
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    static bool Usable(wxWindow* window)
    {
        return window && window->IsShownOnScreen() && window->IsEnabled() && window->CanAcceptFocus();
    }
    wxWeakRef<wxWindow> m_focus;
    wxWeakRef<wxWindow> m_fallback;
};

#endif

#ifndef QUORVID_WHENDONEWINDOW_H
#define QUORVID_WHENDONEWINDOW_H

#include "engine/settings/whendone.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

class wxButton;
class wxStaticText;

// After a job that ran to its end: the job's summary and a countdown to the
// chosen action, with Cancel. It shows over every window, centred over
// `over`, without taking the focus from what the user is typing elsewhere.
// When the count reaches zero it closes and
// calls `due`; Cancel (or closing it) only closes it. It has no parent:
// whoever starts it cancels it when going away.
class WhenDoneWindow : public wxFrame
{
public:
    WhenDoneWindow(wxWindow* over, WhenDoneAction action, const wxString& summary, int seconds,
                   std::function<void()> due);

    // Shows the window, without activating it, and starts counting.
    void Start();
    // Closes the window; the action does not follow.
    void Cancel();

    WhenDoneAction Action() const { return m_action; }
    wxString Summary() const;
    wxString CountdownLine() const;
    wxButton* GetCancelButton() const { return m_cancelButton; }

private:
    void OnTick(wxTimerEvent& event);
    void ShowLeft();

    WhenDoneAction m_action;
    int m_left;
    std::function<void()> m_due;
    wxString m_summaryText;
    wxStaticText* m_summary;
    wxStaticText* m_countdown;
    wxButton* m_cancelButton;
    wxTimer m_timer;
};

#endif

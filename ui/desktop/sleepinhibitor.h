#ifndef QUORVID_SLEEPINHIBITOR_H
#define QUORVID_SLEEPINHIBITOR_H

#include <wx/string.h>

class wxWindow;

// Asks the desktop not to suspend, blank for idleness or log out while it
// lives, and lets go when it is destroyed. The desktop portal is asked
// first, then GNOME's session manager, then logind on the system bus
// (whose answer, a file descriptor, is held open, with a delay lock on
// shutdown beside it); a service that is absent or refuses passes the
// request on to the next, silently. After the portal's yes, logind's
// ListInhibitors must show a sleep lock with the job's reason, or logind's
// own locks are taken as well. Every call is asynchronous:
// creating and destroying one never waits for the bus, and an answer that
// arrives after the destruction is let go of at once.
class SleepInhibitor
{
public:
    // `window`: the window the desktop may name as asking; `reason`: what
    // the desktop may show ("Converting 12 files").
    SleepInhibitor(wxWindow* window, const wxString& reason);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    struct Request;

private:
    // Outlives the inhibitor while a call is on its way.
    Request* m_request;
};

#endif

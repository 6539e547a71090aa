#ifndef QUORVID_SESSIONACTIONS_H
#define QUORVID_SESSIONACTIONS_H

#include "engine/settings/whendone.h"

#include <wx/string.h>

#include <functional>

typedef struct _GCancellable GCancellable;

// Suspending and powering off through logind on the system bus, so that the
// desktop's own policy (and its password prompt) applies. Every call is
// asynchronous; its answer comes back in the main loop, and never after
// this object has gone.
class SessionActions
{
public:
    SessionActions();
    ~SessionActions();
    SessionActions(const SessionActions&) = delete;
    SessionActions& operator=(const SessionActions&) = delete;

    // Asks logind whether this session may suspend and power off; `answer`
    // gets both (false where logind is absent or says no), and whether
    // logind answered at all.
    void QueryCapabilities(std::function<void(bool logindAnswered, bool canSuspend, bool canPowerOff)> answer);

    // Asks logind to suspend or power off, interactively. `refused` gets the
    // error's text when logind refuses or cannot be reached.
    void Perform(WhenDoneAction action, std::function<void(const wxString& error)> refused);

private:
    GCancellable* m_cancellable;
};

#endif

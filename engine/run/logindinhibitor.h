#ifndef QUORVID_LOGINDINHIBITOR_H
#define QUORVID_LOGINDINHIBITOR_H

// Keeps the computer from sleeping or idling out while it lives, through
// logind alone: a run without a desktop has no portal or session manager
// to ask. logind answers with a file descriptor that holds the lock until
// it is closed (or the program ends). Asked once, waiting at most a short
// while for the system bus; where there is no logind, nothing is held and
// the run goes on as it would.

#include <wx/string.h>

class LogindInhibitor
{
public:
    explicit LogindInhibitor(const wxString& reason);
    ~LogindInhibitor();
    LogindInhibitor(const LogindInhibitor&) = delete;
    LogindInhibitor& operator=(const LogindInhibitor&) = delete;

    bool IsHeld() const { return m_fd >= 0; }

    // How long logind may take to answer.
    static const int kCallTimeoutMs = 2000;

private:
    int m_fd = -1;
};

#endif

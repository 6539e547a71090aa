#ifndef QUORVID_KEEPAWAKE_H
#define QUORVID_KEEPAWAKE_H

// Asking the desktop not to suspend or blank while a job runs: which
// service is asked in which order, and the reason the desktop shows.

#include "engine/job/job.h"

#include <wx/string.h>

// The desktop services that can hold off sleep, in the order they are tried:
// the XDG desktop portal (works inside sandboxes and on every desktop that
// has one), GNOME's session manager, then logind on the system bus.
enum class InhibitService
{
    Portal,
    SessionManager,
    Logind,
    Exhausted  // every service was tried: the job runs without one
};

// The first service to try.
InhibitService FirstInhibitService();
// The one to try after `failed` did not answer (absent, or refused).
InhibitService NextInhibitService(InhibitService failed);

// The portal's and the session manager's flags: suspend (4) and idle (8).
constexpr unsigned kInhibitSuspendAndIdle = 4 | 8;
// The same, with logging out (1): a job is not ended by the session's end.
constexpr unsigned kInhibitLogoutSuspendAndIdle = 1 | kInhibitSuspendAndIdle;
// What logind is asked to hold off: sleep and idle.
constexpr const char* kLogindInhibitWhat = "sleep:idle";

// "Converting 12 files", "Joining 3 files", "Cutting 1 file".
wxString InhibitReason(JobKind kind, size_t files);

#endif

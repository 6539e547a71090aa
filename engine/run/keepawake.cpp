/*
 * Works out which sleep-inhibiting service to ask next, one step per call with no state kept here,
 * and words the reason shown for a job.
 */
#include "engine/run/keepawake.h"

#include <wx/intl.h>

InhibitService FirstInhibitService()
{
    return InhibitService::Portal;
}

InhibitService NextInhibitService(InhibitService failed)
{
    switch (failed)
    {
    case InhibitService::Portal:
        return InhibitService::SessionManager;
    case InhibitService::SessionManager:
        return InhibitService::Logind;
    case InhibitService::Logind:
    case InhibitService::Exhausted:
        break;
    }
    // Exhausted leads back to itself, so a further call after the last service stays at the end.
    return InhibitService::Exhausted;
}

wxString InhibitReason(JobKind kind, size_t files)
{
    // The same value picks the plural form and fills %u.
    const unsigned n = unsigned(files);
    switch (kind)
    {
    case JobKind::Join:
        return wxString::Format(wxPLURAL("Joining %u file", "Joining %u files", n), n);
    case JobKind::Cut:
        return wxString::Format(wxPLURAL("Cutting %u file", "Cutting %u files", n), n);
    case JobKind::Convert:
        break;
    }
    return wxString::Format(wxPLURAL("Converting %u file", "Converting %u files", n), n);
}

/*
 * Turns logind's permissions and a job's result into the choices, tooltip, labels and countdown
 * lines for what follows the job. The functions share no state, so OfferedActions and WhenDoneTip
 * agree only when given the same two permissions. Texts are translated at each call.
 */
#include "engine/settings/whendone.h"

#include <wx/intl.h>

// The match is exact and case-sensitive: an empty answer or "Yes" refuses.
bool LogindPermits(const wxString& answer)
{
    return answer == "yes" || answer == "challenge";
}

wxString WhenDoneTip(bool logindAnswered, bool canSuspend, bool canPowerOff)
{
    const wxString what = _("What Quorvid does after a job has run to its end.");
    if (!logindAnswered)
        return what + "\n" + _("Suspend and Power off are missing: logind, which does them, does not answer here.");
    // Must precede the single checks, or two refusals would be reported as Suspend alone.
    if (!canSuspend && !canPowerOff)
        return what + "\n" + _("Suspend and Power off are missing: logind does not allow them in this session.");
    if (!canSuspend)
        return what + "\n" + _("Suspend is missing: logind does not allow it in this session.");
    if (!canPowerOff)
        return what + "\n" + _("Power off is missing: logind does not allow it in this session.");
    return what;
}

std::vector<WhenDoneAction> OfferedActions(bool canSuspend, bool canPowerOff)
{
    // Positions shift when Suspend is left out: PowerOff is then at index 2 though its enum value
    // is 3, so map a selection through this list, not by a cast.
    std::vector<WhenDoneAction> actions{WhenDoneAction::Nothing, WhenDoneAction::Quit};
    if (canSuspend)
        actions.push_back(WhenDoneAction::Suspend);
    if (canPowerOff)
        actions.push_back(WhenDoneAction::PowerOff);
    return actions;
}

bool ActionFollows(WhenDoneAction action, JobOutcome outcome, int processed, int failed)
{
    if (action == WhenDoneAction::Nothing || outcome == JobOutcome::Stopped)
        return false;
    // Failures count too: 0 processed and 2 failed gives true.
    return processed + failed > 0;
}

wxString ActionLabel(WhenDoneAction action)
{
    switch (action)
    {
    case WhenDoneAction::Nothing:
        return _("Do nothing");
    case WhenDoneAction::Quit:
        return _("Quit Quorvid");
    case WhenDoneAction::Suspend:
        return _("Suspend");
    case WhenDoneAction::PowerOff:
        return _("Power off");
    }
    return wxString();
}

wxString CountdownText(WhenDoneAction action, int secondsLeft)
{
    // Clamped before the conversion, since -1 as unsigned would show 4294967295 with a 32-bit int.
    const unsigned n = secondsLeft < 0 ? 0u : unsigned(secondsLeft);
    switch (action)
    {
    case WhenDoneAction::Quit:
        return wxString::Format(wxPLURAL("Quitting Quorvid in %u second.", "Quitting Quorvid in %u seconds.", n), n);
    case WhenDoneAction::Suspend:
        return wxString::Format(wxPLURAL("Suspending in %u second.", "Suspending in %u seconds.", n), n);
    case WhenDoneAction::PowerOff:
        return wxString::Format(wxPLURAL("Powering off in %u second.", "Powering off in %u seconds.", n), n);
    case WhenDoneAction::Nothing:
        break;
    }
    return wxString();
}

#ifndef QUORVID_WHENDONE_H
#define QUORVID_WHENDONE_H

// What Quorvid does once a job has run to its end, and when it does it.
// The choices offered follow what logind says this session may do.

#include "engine/job/joboutcome.h"

#include <wx/string.h>

#include <vector>

// In the order the "When done:" choice lists them.
enum class WhenDoneAction
{
    Nothing,
    Quit,
    Suspend,
    PowerOff
};

// logind's CanSuspend / CanPowerOff answer: "yes" (allowed), "challenge"
// (allowed once the user authenticates) permit the action; "no", "na" and
// anything unknown do not.
bool LogindPermits(const wxString& answer);

// The actions to offer: doing nothing and quitting always, suspending and
// powering off only where logind permits them.
std::vector<WhenDoneAction> OfferedActions(bool canSuspend, bool canPowerOff);
// The choice's tooltip: what it does, and why Suspend or Power off is not
// offered (`logindAnswered`: logind is there and answered).
wxString WhenDoneTip(bool logindAnswered, bool canSuspend, bool canPowerOff);

// Whether the chosen action follows a job with this outcome. Only a job
// that ran files to its end, with or without failures, leads to it: not a
// stopped job, nor one where nothing ran (refused, or declined at a question).
bool ActionFollows(WhenDoneAction action, JobOutcome outcome, int processed, int failed);

// The choice's entry: "Do nothing", "Quit Quorvid", "Suspend", "Power off".
wxString ActionLabel(WhenDoneAction action);

// The countdown's line: "Powering off in 60 seconds.", "Suspending in
// 1 second.", "Quitting Quorvid in 5 seconds.".
wxString CountdownText(WhenDoneAction action, int secondsLeft);

#endif

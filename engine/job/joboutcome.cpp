/*
 * Reduces a job's counts and flags to one outcome, then words that outcome for the status line and
 * the closing notification, which starts from the same status text unless some files failed and
 * others succeeded. Separately, a limiter decides from the times of earlier notifications whether
 * another may be shown, and a failure report lists failed files in a short or a full form built
 * from the same lines.
 */
#include "engine/job/joboutcome.h"

#include "engine/job/jobsummary.h"
#include "engine/run/runresult.h"

#include <algorithm>

#include <wx/translation.h>

namespace
{
wxString Files(int count)
{
    // The count is passed twice: once to choose the plural form, once to fill in %i.
    return wxString::Format(wxPLURAL("%i file", "%i files", count), count);
}
}

// The order of the tests is the rule: refusal outranks a stop, and a stop outranks the counts.
// With 3 processed and 2 failed the job completed with failures; with 0 and 2 it failed; with 0
// and 0, as when every input was skipped, it counts as completed.
JobOutcome OutcomeOf(int processed, int failed, bool stopped, bool refused)
{
    if (refused)
        return JobOutcome::Failed;
    if (stopped)
        return JobOutcome::Stopped;
    if (failed > 0)
        return processed > 0 ? JobOutcome::CompletedWithFailures : JobOutcome::Failed;
    return JobOutcome::Completed;
}

wxString OutcomeStatusText(JobOutcome outcome)
{
    switch (outcome)
    {
    case JobOutcome::Completed:
        return _("Execution complete.");
    case JobOutcome::CompletedWithFailures:
        return _("Execution complete with failures.");
    case JobOutcome::Stopped:
        return _("Execution terminated.");
    case JobOutcome::Failed:
        return _("Execution failed.");
    }
    return wxString();
}

wxString OutcomeNotificationText(JobOutcome outcome, int processed, int failed, bool perFileSuppressed, int skipped,
                                 const CheckTally& checks)
{
    wxString text;
    // Skipped files are left out of the total: 3 processed, 2 failed and 4 skipped gives "2 of 5
    // files failed".
    if (outcome == JobOutcome::CompletedWithFailures)
        text = wxString::Format(_("Execution complete: %i of %s failed."), failed, Files(processed + failed));
    else
        text = OutcomeStatusText(outcome);
    if (perFileSuppressed)
        text += "\n" + wxString::Format(_("Successfully processed %s."), Files(processed));
    if (skipped > 0)
        text += "\n" + SkippedText(skipped);
    // Each added line brings its own leading newline, so a trailing one here would end the message
    // with a blank line.
    const wxString checked = CheckText(checks).Strip(wxString::trailing);
    if (!checked.empty())
        text += "\n" + checked;
    return text;
}

bool NotificationLimiter::Allow(double now)
{
    // Once a call has been refused, later ones are refused and counted here without looking at the
    // time again.
    if (m_suppressed)
    {
        ++m_suppressedCount;
        return false;
    }
    // Drops times 60 or more before `now`; the oldest is in front, so callers must pass times that
    // never go backwards. With m_max 2 and notifications at 0 and 30, a call at 59 is refused, but
    // one at 60 would be allowed.
    while (!m_shown.empty() && now - m_shown.front() >= 60)
        m_shown.pop_front();
    if (static_cast<int>(m_shown.size()) >= m_max)
    {
        m_suppressed = true;
        ++m_suppressedCount;
        return false;
    }
    m_shown.push_back(now);
    return true;
}

wxString FailureReport::Reason(const FailedFile& failure)
{
    if (!failure.reason.empty())
        return failure.reason;
    return DescribeRun(failure.run);
}

wxString FailureReport::Line(const FailedFile& failure)
{
    return failure.name + ": " + Reason(failure);
}

wxString FailureReport::Brief(size_t shownInline) const
{
    wxString text;
    // The cap keeps the index within the list and the unsigned subtraction below from wrapping.
    // Five failures with shownInline 3 give three lines and "... and 2 more".
    const size_t shown = std::min(shownInline, m_failures.size());
    for (size_t i = 0; i < shown; ++i)
        text << Line(m_failures[i]) << '\n';
    if (shown < m_failures.size())
        text << wxString::Format(_("... and %zu more (see details).\n"), m_failures.size() - shown);
    return text;
}

wxString FailureReport::Detail() const
{
    wxString text;
    for (const FailedFile& failure : m_failures)
        text << Line(failure) << '\n';
    return text;
}

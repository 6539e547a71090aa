#ifndef QUORVID_JOBOUTCOME_H
#define QUORVID_JOBOUTCOME_H

// What a job came to, said the same way in the status bar, in the desktop
// notification and in the summary; and a limit on per-file notifications so
// that a job of hundreds of files does not flood the desktop.

#include "engine/job/jobsummary.h"
#include "engine/run/runresult.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <deque>
#include <vector>

enum class JobOutcome
{
    Completed,              // every file processed
    CompletedWithFailures,  // ran to its end, some files failed
    Stopped,                // the user stopped it
    Failed                  // nothing processed: every run failed, or the job was refused
};

// The outcome of a job that ran (`stopped`: the user asked it to stop) with
// these counts, or Failed for a job that ended before its first run
// (`refused`: switches refused, ffmpeg missing, output folder gone...).
JobOutcome OutcomeOf(int processed, int failed, bool stopped, bool refused = false);

// Status bar: "Execution complete.", "Execution complete with failures.",
// "Execution terminated." or "Execution failed.".
wxString OutcomeStatusText(JobOutcome outcome);

// The notification at the job's end. Completed: "Execution complete.";
// CompletedWithFailures: "Execution complete: 2 of 5 files failed.";
// Stopped: "Execution terminated."; Failed: "Execution failed.". When the
// per-file notifications were cut short (`perFileSuppressed`), a second
// line says how many completed: "Successfully processed 480 files.". Files
// whose outputs the user kept add "Skipped 2 files (their outputs exist).";
// the checks add CheckText's lines ("2 outputs are shorter than their input.").
wxString OutcomeNotificationText(JobOutcome outcome, int processed, int failed, bool perFileSuppressed,
                                 int skipped = 0, const CheckTally& checks = CheckTally());

// Lets the first few per-file notifications through and stops them for the
// rest of the job once more than `maxPerMinute` would be shown within a
// minute; the job's last notification then says how many completed
// (OutcomeNotificationText with Suppressed()). Time in seconds on any
// steady clock, passed in.
class NotificationLimiter
{
public:
    explicit NotificationLimiter(int maxPerMinute = 5) : m_max(maxPerMinute) {}

    // True when a per-file notification may be shown now; counts it.
    bool Allow(double now);
    bool Suppressed() const { return m_suppressed; }
    int SuppressedCount() const { return m_suppressedCount; }

private:
    int m_max;
    std::deque<double> m_shown;
    bool m_suppressed = false;
    int m_suppressedCount = 0;
};

// One failed file and ffmpeg's words for why.
struct FailedFile
{
    wxString name;    // the input's (or, for a join, the output's) file name
    wxString reason;  // ffmpeg's error line; "" when it said nothing telling
    RunResult run;    // how its run ended
};

// The failures of a job for its summary, one line each:
//   "clip1.mp4: Unknown encoder 'nosuchcodec'"
// A run without a telling line says "ffmpeg exited with code N" (or, not
// started, "ffmpeg could not be started"). Brief() holds at most
// `shownInline` of them and "... and N more (see details)." after; Detail()
// holds all of them, for the log target's detail area.
class FailureReport
{
public:
    void Add(const FailedFile& failure) { m_failures.push_back(failure); }
    bool empty() const { return m_failures.empty(); }
    size_t size() const { return m_failures.size(); }

    static wxString Line(const FailedFile& failure);
    // The words after the name in Line().
    static wxString Reason(const FailedFile& failure);
    wxString Brief(size_t shownInline = 5) const;
    wxString Detail() const;
    // Brief() holds every failure.
    bool FitsInline(size_t shownInline = 5) const { return m_failures.size() <= shownInline; }

private:
    std::vector<FailedFile> m_failures;
};

#endif

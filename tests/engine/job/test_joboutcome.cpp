// What a job came to, in the status bar and the notification; the limit on
// per-file notifications; the list of failed files with ffmpeg's words.

#include "engine/job/joboutcome.h"

#include <gtest/gtest.h>

namespace
{
// The outcome computed by OutcomeOf is fed into both text calls, so a wrong outcome in a row tends
// to fail its status and notification checks as well. Stopping outranks failures: 1 processed and
// 3 failed with stopped set still counts as Stopped.
TEST(JobOutcome, TextsForEachOutcome)
{
    struct Case
    {
        const char* what;
        int processed, failed;
        bool stopped, refused, suppressed;
        JobOutcome outcome;
        const char* status;
        const char* notification;
        // Last and defaulted, so that rows about other things can leave it out.
        int skipped = 0;  // outputs the user kept
    };
    // The total in a notification is processed plus failed: 3 and 2 give "2 of 5". Kept outputs
    // stay out of that total and get a line of their own: 1 processed, 1 failed and 1 skipped give
    // "1 of 2", then "Skipped 1 file". The processed count is added when per-file notifications
    // were suppressed.
    const Case cases[] = {
        {"all done", 3, 0, false, false, false, JobOutcome::Completed, "Execution complete.", "Execution complete."},
        {"nothing to do (all declined)", 0, 0, false, false, false, JobOutcome::Completed, "Execution complete.",
         "Execution complete."},
        {"some failed", 3, 2, false, false, false, JobOutcome::CompletedWithFailures,
         "Execution complete with failures.", "Execution complete: 2 of 5 files failed."},
        {"one of two failed", 1, 1, false, false, false, JobOutcome::CompletedWithFailures,
         "Execution complete with failures.", "Execution complete: 1 of 2 files failed."},
        {"all failed", 0, 4, false, false, false, JobOutcome::Failed, "Execution failed.", "Execution failed."},
        {"stopped", 2, 0, true, false, false, JobOutcome::Stopped, "Execution terminated.", "Execution terminated."},
        {"stopped after failures", 1, 3, true, false, false, JobOutcome::Stopped, "Execution terminated.",
         "Execution terminated."},
        {"refused before any run", 0, 0, false, true, false, JobOutcome::Failed, "Execution failed.",
         "Execution failed."},
        {"flood: the count at the end", 480, 0, false, false, true, JobOutcome::Completed, "Execution complete.",
         "Execution complete.\nSuccessfully processed 480 files."},
        {"flood with failures", 1, 2, false, false, true, JobOutcome::CompletedWithFailures,
         "Execution complete with failures.",
         "Execution complete: 2 of 3 files failed.\nSuccessfully processed 1 file."},
        {"kept outputs", 1, 0, false, false, false, JobOutcome::Completed, "Execution complete.",
         "Execution complete.\nSkipped 2 files (their outputs exist).", 2},
        {"one kept, one failed", 1, 1, false, false, false, JobOutcome::CompletedWithFailures,
         "Execution complete with failures.",
         "Execution complete: 1 of 2 files failed.\nSkipped 1 file (its output exists).", 1},
    };
    for (const Case& c : cases)
    {
        // Neither the suppressed flag nor the skipped count is passed here, so they can change the
        // notification's wording but not the outcome.
        const JobOutcome outcome = OutcomeOf(c.processed, c.failed, c.stopped, c.refused);
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_EQ(OutcomeStatusText(outcome), c.status) << c.what;
        EXPECT_EQ(OutcomeNotificationText(outcome, c.processed, c.failed, c.suppressed, c.skipped), c.notification) << c.what;
    }
}

// The limiter is driven by the times handed to it, not by a clock, so a minute of notifications is
// tested without waiting.
TEST(NotificationLimiter, StopsPerFileNotificationsOnceTheyWouldFlood)
{
    struct Case
    {
        const char* what;
        std::vector<double> times;
        std::vector<bool> allowed;
        bool suppressed;
    };
    // With a limit of 5, the calls at 0 to 4 use it up and the one at 5 is refused. The one at 70
    // is refused too, although the minute has passed: once suppressed, the limiter stays so. In
    // the last row the call at 60 finds the one at 0 exactly a minute old and no longer counted,
    // which leaves 1, 2, 3 and 4 and makes room for a fifth.
    const Case cases[] = {
        {"a few a minute go through", {0, 20, 40, 60, 80, 100, 120}, {1, 1, 1, 1, 1, 1, 1}, false},
        {"the sixth within a minute stops them", {0, 1, 2, 3, 4, 5, 6, 70}, {1, 1, 1, 1, 1, 0, 0, 0}, true},
        {"window slides", {0, 1, 2, 3, 4, 60, 61, 62}, {1, 1, 1, 1, 1, 1, 1, 1}, false},
    };
    for (const Case& c : cases)
    {
        // A new limiter for each row, because suppression does not wear off.
        NotificationLimiter limiter(5);
        std::vector<bool> allowed;
        for (double t : c.times)
            allowed.push_back(limiter.Allow(t));
        EXPECT_EQ(allowed, c.allowed) << c.what;
        EXPECT_EQ(limiter.Suppressed(), c.suppressed) << c.what;
    }
    // The default limit, under a long flood: 500 calls 0.2 s apart run to 99.8 s, well past one
    // window. Five are shown and the other 495 are counted as suppressed.
    NotificationLimiter many;
    int shown = 0;
    for (int i = 0; i < 500; ++i)
        shown += many.Allow(i * 0.2) ? 1 : 0;
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(many.SuppressedCount(), 495);
}

TEST(FailureReport, NamesEachFileWithItsReason)
{
    FailureReport report;
    EXPECT_TRUE(report.empty());
    report.Add({"a.mp4", "Unknown encoder 'nosuchcodec'", RunResult::Exited(1)});
    // With no words from ffmpeg, the reason is made from the run's result instead: the exit code
    // here, a failure to start in the next entry.
    report.Add({"b.mp4", "", RunResult::Exited(1)});
    report.Add({"c.mp4", "", RunResult::NotFound()});
    EXPECT_EQ(report.Brief(),
              "a.mp4: Unknown encoder 'nosuchcodec'\n"
              "b.mp4: ffmpeg exited with code 1\n"
              "c.mp4: ffmpeg could not be started\n");
    EXPECT_TRUE(report.FitsInline());
    EXPECT_EQ(report.Detail(), report.Brief());
    // Seven more make ten entries, too many to show inline.
    for (int i = 0; i < 7; ++i)
        report.Add({wxString::Format("n%d.mp4", i), "x.mp4: No such file or directory", RunResult::Exited(1)});
    EXPECT_FALSE(report.FitsInline());
    // The first five are named, a, b, c, n0 and n1, and the closing line counts the other 10 - 5 =
    // 5.
    const wxString brief = report.Brief(5);
    EXPECT_TRUE(brief.EndsWith("n1.mp4: x.mp4: No such file or directory\n... and 5 more (see details).\n")) << brief;
    // The detail is not shortened: ten entries, one line each, with the last one added at the end.
    EXPECT_EQ(report.Detail().Freq('\n'), 10);
    EXPECT_TRUE(report.Detail().EndsWith("n6.mp4: x.mp4: No such file or directory\n"));
}
}

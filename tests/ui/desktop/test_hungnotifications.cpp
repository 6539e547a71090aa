// A notification service that takes calls and never answers (run by this
// binary's session instead of dunst) must not hold up the window: a job that
// notifies after each file finishes in seconds, and the messages still reach
// the user through wx's own notification.

#include "tests/ui/jobtest.h"
#include "tests/support/notificationwatch.h"

#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include <functional>

namespace
{
// True when a shown top-level window other than the frame holds `text`.
bool ShownElsewhere(const wxWindow* frame, const wxString& text)
{
    std::function<bool(const wxWindow*)> holds = [&](const wxWindow* window) {
        if (const wxStaticText* label = dynamic_cast<const wxStaticText*>(window))
            if (label->GetLabel() == text)
                return true;
        for (const wxWindow* child : window->GetChildren())
            if (holds(child))
                return true;
        return false;
    };
    for (const wxWindow* window : wxTopLevelWindows)
        if (window != frame && window->IsShown() && holds(window))
            return true;
    return false;
}

class HungNotifications : public ExecuteTest
{
};

TEST_F(HungNotifications, JobNeverWaitsForTheService)
{
    NotificationWatch watch;
    ASSERT_TRUE(watch.IsOk());
    // The service has taken the name once it is on the bus.
    ASSERT_EQ(RunProgram({"sh", "-c",
                          "for i in $(seq 100); do gdbus call --session --dest org.freedesktop.DBus "
                          "--object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetNameOwner "
                          "org.freedesktop.Notifications >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1"})
                  .exitCode,
              0);

    std::vector<std::string> inputs;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
    {
        MakeClip(tmp / name, 0.5);
        inputs.push_back(tmp / name);
    }
    TempDir out;
    SetInputs(inputs);
    SetOutputFolder(out.path());
    Settings("_n.mkv", "-c copy", true);

    wxStopWatch clock;
    Execute();
    EXPECT_TRUE(WaitFor([&] { return !log->Messages().empty(); }, 120000));
    const long jobMs = clock.Time();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"});
    // Three short copies take well under a second each; a notification that
    // waits for the service's answer costs 25 s apiece.
    EXPECT_LT(jobMs, 15000);

    // Every message was offered to the service...
    EXPECT_TRUE(WaitFor([&] { return watch.Seen("Execution complete."); }));
    // In order, each file's before the job's own: a per-file notification
    // waits for the idle loop, but never past the end.
    EXPECT_EQ(watch.Messages(), (std::vector<std::string>{"Completed a_n.mkv", "Completed b_n.mkv",
                                                          "Completed c_n.mkv", "Execution complete."}));
    // ...and, with no answer, the user sees them in wx's own notification.
    EXPECT_TRUE(WaitFor([&] { return ShownElsewhere(frame, "Execution complete."); }, 15000));
}
}

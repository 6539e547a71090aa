// The runner inside the GUI: a child that ends while a modal box of the
// program's own log target is open is still heard of. (The runner's own
// tests run without a window, in the unit tests.)

#include "tests/support/guiharness.h"

#include "engine/run/processrunner.h"
#include "ui/app/apptraits.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>

namespace
{
struct Recorder : RunObserver
{
    void OnRunEnded(const RunResult& r) override
    {
        result = r;
        ++ends;
    }
    RunResult result = RunResult::Lost();
    int ends = 0;
};
}

// A modal box of the program's own log target runs its own loop: the
// child's end must still come through while it is open.
TEST(Runner, EndArrivesWhileTheLogBoxIsOpen)
{
    AppLog* target = new AppLog;
    wxLog* previous = wxLog::SetActiveTarget(target);
    wxDialog* box = nullptr;
    int boxes = 0;
    AllowRealModal allow([&](wxDialog* dialog) {
        box = dialog;
        ++boxes;
        return true;
    });
    ProcessRunner runner;
    Recorder recorder;
    bool endedWhileOpen = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!box || !box->IsModal())
            return;
        if (recorder.ends > 0)
            endedWhileOpen = true;
        static int ticks = 0;
        if (endedWhileOpen || ++ticks > 500)
            box->EndModal(wxID_OK);
    });
    poll.Start(20);
    wxArrayString args;
    args.push_back("sh");
    args.push_back("-c");
    args.push_back("sleep 0.3; exit 6");
    ASSERT_TRUE(runner.Start(args, wxString(), &recorder));
    // Two errors: the toolkit's log dialog, a modal loop of wx's own.
    wxLogError("first");
    wxLogError("second");
    wxLog::FlushActive();
    poll.Stop();
    wxLog::SetActiveTarget(previous);
    delete target;
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(endedWhileOpen);
    EXPECT_EQ(recorder.result, RunResult::Exited(6));
}


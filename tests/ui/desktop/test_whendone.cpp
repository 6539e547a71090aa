// "When done:" offers what logind permits; after a job that ran to its end
// a window shows the summary and counts down to the action without taking
// the focus; Cancel stops it; the action goes to logind, and a refusal is
// reported; "Quit Quorvid" closes the window as Quit does.

#include "tests/ui/desktoptest.h"
#include "tests/support/windowmanager.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace
{
const char* const kWhatWhenDoneDoes = "What Quorvid does after a job has run to its end.";

class WhenDone : public DesktopTest
{
protected:
    // Gives an empty string while the choice has no tooltip, so a test can poll this until
    // logind's answers have arrived.
    std::string WhenDoneTip() const
    {
        const wxToolTip* tip = frame->Execution().WhenDoneChoice()->GetToolTip();
        return tip ? tip->GetTip().utf8_string() : std::string();
    }
    // Null both when no countdown is up and when the frame itself has been closed and cleared,
    // which lets a test poll it at any stage.
    WhenDoneWindow* Countdown() const { return frame ? frame->GetWhenDoneWindow() : nullptr; }

    // Hands the click straight to the button, so it works without a pointer, the focus or a window
    // manager. The countdown is dereferenced unchecked: wait until Countdown() is not null before
    // calling this.
    void PressCancel()
    {
        wxButton* cancel = Countdown()->GetCancelButton();
        wxCommandEvent event(wxEVT_BUTTON, cancel->GetId());
        event.SetEventObject(cancel);
        cancel->ProcessWindowEvent(event);
    }
};

// Each case starts the session afresh with other answers from logind, then checks the list, the
// default choice and the tooltip in turn.
TEST_F(WhenDone, OffersWhatLogindPermits)
{
    struct Case
    {
        std::vector<std::string> options;
        std::vector<std::string> offered;
        // The tooltip's second line: why an action is missing.
        const char* why;
    };
    // "challenge" still offers the action, while "no" and "na" both remove it. In the second case
    // Suspend gets "no" and Power off "challenge", so the list ends with Power off and only
    // Suspend is named as missing. A null reason means that the tooltip has its first line alone.
    const Case cases[] = {
        {Logind(), {"Do nothing", "Quit Quorvid", "Suspend", "Power off"}, nullptr},
        {Logind({"--can-suspend", "no", "--can-power-off", "challenge"}), {"Do nothing", "Quit Quorvid", "Power off"},
         "Suspend is missing: logind does not allow it in this session."},
        {Logind({"--can-suspend", "challenge", "--can-power-off", "na"}), {"Do nothing", "Quit Quorvid", "Suspend"},
         "Power off is missing: logind does not allow it in this session."},
        {Logind({"--can-suspend", "no", "--can-power-off", "no"}), {"Do nothing", "Quit Quorvid"},
         "Suspend and Power off are missing: logind does not allow them in this session."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.offered));
        Begin(c.options);
        // Exactly one question per start: the count holds only because the calls recorded for the
        // previous case are gone after Begin.
        EXPECT_TRUE(WaitFor([&] { return services->Calls("logind\tCanPowerOff").size() == 1; }));
        // The list is polled because the answers come over the bus, after the window is already
        // up.
        EXPECT_TRUE(WaitFor([&] { return Offered() == c.offered; })) << ::testing::PrintToString(Offered());
        // Every start begins with doing nothing.
        EXPECT_EQ(frame->Execution().WhenDoneChoice()->GetStringSelection(), "Do nothing");
        EXPECT_EQ(frame->ChosenWhenDone(), WhenDoneAction::Nothing);
        // The tooltip follows logind's last answer, which may come after the list.
        const std::string tip = std::string(kWhatWhenDoneDoes) + (c.why ? std::string("\n") + c.why : "");
        EXPECT_TRUE(WaitFor([&] { return WhenDoneTip() == tip; })) << WhenDoneTip();
    }
}

TEST_F(WhenDone, SaysWhySuspendAndPowerOffAreMissingWithoutLogind)
{
    // A system bus without logind on it.
    Begin({});
    // Waits for any text at all and then compares once, so the first tooltip set here must already
    // be the full one, reason included.
    EXPECT_TRUE(WaitFor([&] { return !WhenDoneTip().empty(); }));
    EXPECT_EQ(WhenDoneTip(), std::string(kWhatWhenDoneDoes) +
                                 "\nSuspend and Power off are missing: logind, which does them, does not answer here.");
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Do nothing", "Quit Quorvid"}));
}

// The checks on focus need a window manager and are skipped without one; the count, the summary
// and the call to logind are checked either way.
TEST_F(WhenDone, CountsDownWithoutTakingTheFocusThenPowersOff)
{
    WindowManager wm;
    Begin(Logind());
    // Three seconds leave time to look at the focus after 300 ms and still find that nothing has
    // been powered off.
    frame->Jobs().SetWhenDoneSeconds(3);
    Choose(WhenDoneAction::PowerOff);
    if (wm.Running())
    {
        frame->Raise();
        ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }, 3000));
    }
    OneClip(0.5, "_copy.mkv", "-c copy");
    // The user types (real key presses, which the window manager weighs
    // when a window asks for the focus), then starts the job.
    frame->SwitchesGroup().SwitchesCombo()->SetFocus();
    frame->SwitchesGroup().SwitchesCombo()->SetInsertionPointEnd();
    PumpEvents(100);
    wxUIActionSimulator typist;
    // The space lands at the end of "-c copy", which shows that real key presses reach the field,
    // and leaves the switches with the same meaning.
    typist.Text(" ");
    PumpEvents(200);
    EXPECT_EQ(frame->SwitchesGroup().SwitchesCombo()->GetValue(), "-c copy ");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    // ...and types on elsewhere in the window while the count runs.
    frame->SwitchesGroup().OutputSpecText()->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return Countdown() && Countdown()->IsShownOnScreen(); }));
    // This pointer serves only while the count runs. Once the action has gone out the window is
    // looked up again through Countdown().
    WhenDoneWindow* countdown = Countdown();
    EXPECT_EQ(countdown->Summary(), "Execution complete.\n\nSuccessfully processed 1 file.");
    EXPECT_EQ(countdown->CountdownLine(), "Powering off in 3 seconds.");
    // The summary is in the countdown, not in a box that would take the focus.
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(StatusText(), "Execution complete.");
    PumpEvents(300);
    if (wm.Running())
    {
        EXPECT_FALSE(countdown->IsActive());
        EXPECT_TRUE(frame->IsActive());
        EXPECT_EQ(wxWindow::FindFocus(), frame->SwitchesGroup().OutputSpecText());
    }
    EXPECT_TRUE(services->Calls("logind\tPowerOff").empty()) << "powered off before the count was over";
    // The last second is also where the wording turns singular: "3 seconds" but "1 second".
    EXPECT_TRUE(WaitFor([&] { return countdown->CountdownLine() == "Powering off in 1 second."; }, 4000));

    EXPECT_TRUE(WaitFor([&] { return !services->Calls("logind\tPowerOff").empty(); }, 4000));
    // One call and no more, made with logind's interactive flag, which lets the system ask the
    // user for authorisation if its policy wants that.
    EXPECT_EQ(services->Calls("logind\tPowerOff"), std::vector<std::string>{"logind\tPowerOff\tinteractive"});
    EXPECT_EQ(Countdown(), nullptr);
    EXPECT_TRUE(services->Calls("logind\tSuspend").empty());
    // Gives a late error from the call time to show up before the list of errors is checked.
    PumpEvents(300);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Failed files do not hold the action back: a job that went through all its inputs has run to its
// end, whatever became of each.
TEST_F(WhenDone, FollowsAJobWithFailuresAndSuspends)
{
    Begin(Logind());
    frame->Jobs().SetWhenDoneSeconds(1);
    Choose(WhenDoneAction::Suspend);
    const std::string good = tmp / "good.mp4";
    const std::string bad = tmp / "bad.mp4";
    MakeClip(good, 0.5);
    // Plain text under a video's name makes ffmpeg fail on this input, while the other one is
    // copied normally.
    WriteFile(bad, "not a video");
    SetInputs({good, bad});
    Settings("_copy.mkv", "-c copy");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    ASSERT_TRUE(WaitFor([&] { return Countdown() != nullptr; }));
    const std::string summary = U(Countdown()->Summary());
    // Finding the text at position 0 tests for a prefix; the rest of the summary holds ffmpeg's
    // own words, so only the failed file's name is looked for there.
    EXPECT_EQ(summary.rfind("Execution complete with failures.\n\n", 0), 0u) << summary;
    EXPECT_NE(summary.find("bad.mp4: "), std::string::npos) << summary;
    EXPECT_EQ(U(Countdown()->CountdownLine()), "Suspending in 1 second.");
    EXPECT_TRUE(WaitFor([&] { return !services->Calls("logind\tSuspend").empty(); }, 4000));
    EXPECT_EQ(services->Calls("logind\tSuspend"), std::vector<std::string>{"logind\tSuspend\tinteractive"});
    EXPECT_TRUE(services->Calls("logind\tPowerOff").empty());
}

TEST_F(WhenDone, CancelLeavesTheComputerOn)
{
    Begin(Logind());
    frame->Jobs().SetWhenDoneSeconds(2);
    Choose(WhenDoneAction::PowerOff);
    OneClip(0.5, "_copy.mkv", "-c copy");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    ASSERT_TRUE(WaitFor([&] { return Countdown() != nullptr; }));
    PressCancel();
    // 100 ms is far short of the two-second count, so a countdown gone by now was closed by Cancel
    // and not by running out.
    PumpEvents(100);
    EXPECT_EQ(Countdown(), nullptr);
    // Well past the end of the count.
    PumpEvents(3000);
    EXPECT_TRUE(services->Calls("logind\tPowerOff").empty());
    EXPECT_TRUE(Errors().empty());
    // The choice stays for the next job.
    EXPECT_EQ(frame->ChosenWhenDone(), WhenDoneAction::PowerOff);
}

TEST_F(WhenDone, RefusalIsReported)
{
    // logind still says that it permits the action, so it can be chosen; the refusal comes only
    // when the call is made.
    Begin(Logind({"--refuse"}));
    frame->Jobs().SetWhenDoneSeconds(1);
    Choose(WhenDoneAction::PowerOff);
    OneClip(0.5, "_copy.mkv", "-c copy");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    ASSERT_TRUE(WaitFor([&] { return !Errors().empty(); }, 5000)) << "the refusal went unreported";
    EXPECT_EQ(services->Calls("logind\tPowerOff"), std::vector<std::string>{"logind\tPowerOff\tinteractive"});
    ASSERT_EQ(Errors().size(), 1u);
    const std::string error = Errors()[0];
    // The report opens with a plain sentence, and the D-Bus error's name and the service's own
    // text follow it.
    EXPECT_EQ(error.rfind("The computer could not be powered off:\n", 0), 0u) << error;
    EXPECT_NE(error.find("org.freedesktop.DBus.Error.AccessDenied"), std::string::npos) << error;
    EXPECT_NE(error.find("Not allowed by the test's policy"), std::string::npos) << error;
}

TEST_F(WhenDone, QuitQuorvidClosesTheWindowAsQuitDoes)
{
    // No logind is needed here, since quitting is offered in every session.
    Begin({});
    frame->Jobs().SetWhenDoneSeconds(1);
    Choose(WhenDoneAction::Quit);
    OneClip(0.5, "_copy.mkv", "-c copy");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    ASSERT_TRUE(WaitFor([&] { return Countdown() != nullptr; }));
    EXPECT_EQ(U(Countdown()->CountdownLine()), "Quitting Quorvid in 1 second.");
    // The weak reference turns null when the window is destroyed, so the wait never touches a
    // dangling pointer.
    wxWeakRef<MainFrame> window(frame);
    EXPECT_TRUE(WaitFor([&] { return !window; }, 5000)) << "the window is still there";
    // Cleared only if the window has really gone, so that nothing later uses a destroyed frame and
    // one that stayed is still known.
    if (!window)
        frame = nullptr;
    // The output is complete on disk although the program's window closed right after the job.
    EXPECT_TRUE(FileExists(out + "/clip_copy.mkv"));
}

TEST_F(WhenDone, NothingFollowsAJobThatRanNothing)
{
    Begin(Logind());
    frame->Jobs().SetWhenDoneSeconds(1);
    Choose(WhenDoneAction::PowerOff);
    // Switches that cannot be split: the job is refused before any run.
    OneClip(0.5, "_copy.mkv", "-c copy -metadata title=\"unbalanced");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    // Twice the one-second count, so a countdown started by mistake would have run out and reached
    // logind by now.
    PumpEvents(2000);
    EXPECT_EQ(Countdown(), nullptr);
    EXPECT_TRUE(services->Calls("logind\tPowerOff").empty());
    // Inhibitors are taken when the first run begins, so a job refused before that must not ask
    // for one.
    EXPECT_TRUE(services->Calls("logind\tInhibit").empty()) << "kept awake for a job that never ran";
}
}

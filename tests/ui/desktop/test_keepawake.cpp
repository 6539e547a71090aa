// While a job runs, Quorvid asks the desktop not to suspend or blank, and
// lets go at the job's end however it ends: the portal when the session has
// one, else GNOME's session manager, else logind (whose file descriptor is
// held). Stand-in services record every call; a session with none of them
// runs the job as ever.

#include "tests/ui/desktoptest.h"

#include "ui/widgets/progresspanel.h"
#include "tests/support/overwriteexpect.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <cstdio>

namespace
{
const char* const kRequest = "/org/freedesktop/portal/desktop/request/1/quorvid1";

class KeepAwake : public DesktopTest
{
protected:
    // The calls that keep the computer awake or let it go (not the
    // window's questions about suspending at start-up).
    std::vector<std::string> InhibitCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : services->Calls())
            if (call.find("\tCan") == std::string::npos)
                calls.push_back(call);
        return calls;
    }

    void PressStop()
    {
        ProgressPanel* panel = frame->GetProgressPanel();
        ASSERT_NE(panel, nullptr);
        wxButton* stop = panel->GetStopButton();
        wxCommandEvent event(wxEVT_BUTTON, stop->GetId());
        event.SetEventObject(stop);
        stop->ProcessWindowEvent(event);
    }
};

TEST_F(KeepAwake, HeldWhileAJobRunsAndLetGoAtItsEnd)
{
    Begin({"--portal", "--session-manager"});
    // Paced in real time: the run lasts about as long as the clip.
    OneClip(3, "_awake.mp4", "-vf realtime -c:v mpeg4 -c:a copy");
    StartExecute();
    ASSERT_TRUE(WaitFor([&] { return !InhibitCalls().empty(); }, 10000)) << "nobody was asked";
    const std::vector<std::string> asked = InhibitCalls();
    EXPECT_TRUE(frame->IsJobRunning()) << "asked only once the job was over";
    ASSERT_EQ(asked.size(), 1u);
    const std::vector<std::string> fields = Fields(asked[0]);
    ASSERT_EQ(fields.size(), 5u) << asked[0];
    EXPECT_EQ(fields[0], "portal");
    EXPECT_EQ(fields[1], "Inhibit");
    EXPECT_EQ(fields[2].rfind("x11:", 0), 0u) << "the window is named: " << fields[2];
    EXPECT_EQ(fields[3], "13");  // logout, suspend and idle
    EXPECT_EQ(fields[4], "Converting 1 file");

    // Still held a second later, while ffmpeg works.
    PumpEvents(1000);
    EXPECT_TRUE(frame->IsJobRunning());
    EXPECT_EQ(InhibitCalls(), asked);

    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
    EXPECT_TRUE(WaitFor([&] { return InhibitCalls().size() == 2; }));
    EXPECT_EQ(InhibitCalls(), (std::vector<std::string>{asked[0], std::string("portal\tClose\t") + kRequest}));
    // The session manager was not needed.
    EXPECT_TRUE(services->Calls("session-manager").empty());
}

TEST_F(KeepAwake, LetGoAfterStopAndNothingFollows)
{
    Begin(Logind());
    Choose(WhenDoneAction::PowerOff);
    OneClip(30, "_stopped.mp4", "-vf realtime -c:v mpeg4 -c:a copy");
    StartExecute();
    ASSERT_TRUE(WaitFor([&] { return InhibitCalls().size() >= 2; }, 10000));
    // Sleep blocked, and the session's end delayed.
    EXPECT_EQ(InhibitCalls(),
              (std::vector<std::string>{"logind\tInhibit\tsleep:idle\tQuorvid\tConverting 1 file\tblock\t1",
                                        "logind\tInhibit\tshutdown\tQuorvid\tConverting 1 file\tdelay\t2"}));
    PumpEvents(500);
    EXPECT_TRUE(frame->IsJobRunning());
    EXPECT_TRUE(services->Calls("logind\treleased").empty()) << "let go while the job still ran";

    PressStop();
    ASSERT_TRUE(WaitForJobEnd());
    // The descriptors are closed: logind sees the inhibitors go.
    EXPECT_TRUE(WaitFor([&] { return services->Calls("logind\treleased").size() == 2; }));
    std::vector<std::string> released = services->Calls("logind\treleased");
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"logind\treleased\t1", "logind\treleased\t2"}));
    // After Stop the chosen action does not follow.
    PumpEvents(500);
    EXPECT_EQ(frame->GetWhenDoneWindow(), nullptr);
    EXPECT_TRUE(services->Calls("logind\tPowerOff").empty());
}

TEST_F(KeepAwake, LetGoWhenTheWindowClosesDuringAJob)
{
    Begin({"--portal"});
    OneClip(30, "_closed.mp4", "-vf realtime -c:v mpeg4 -c:a copy");
    StartExecute();
    ASSERT_TRUE(WaitFor([&] { return !InhibitCalls().empty(); }, 10000));
    wxWeakRef<MainFrame> window(frame);
    frame->Close(true);
    ASSERT_TRUE(WaitFor([&] { return !window; })) << "the window stayed";
    frame = nullptr;
    EXPECT_TRUE(WaitFor([&] { return InhibitCalls().size() == 2; }));
    EXPECT_EQ(InhibitCalls().back(), std::string("portal\tClose\t") + kRequest);
}

TEST_F(KeepAwake, FromTheFirstRunToCancelAtAQuestion)
{
    Begin({"--session-manager"});
    Choose(WhenDoneAction::Quit);
    frame->Jobs().SetWhenDoneSeconds(1);
    for (const char* name : {"a.mp4", "b.mp4"})
        MakeClip(tmp / name, 0.5);
    WriteFile(out + "/b_copy.mkv", "older");
    SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
    // Held to real time, as in the order test below: a copy can end before
    // the session manager, second in the order, has been asked.
    Settings("_copy.mkv", "-vf realtime -c:v mpeg4");
    // The first file runs; the second's output exists, and the user cancels.
    wxTEST_DIALOG(StartExecute(); ASSERT_TRUE(WaitForJobEnd()), wxExpectModal<OverwriteDialog>(wxID_CANCEL));
    EXPECT_TRUE(FileExists(out + "/a_copy.mkv"));
    EXPECT_EQ(ReadFile(out + "/b_copy.mkv"), "older");
    EXPECT_TRUE(WaitFor([&] { return InhibitCalls().size() == 2; }));
    EXPECT_EQ(InhibitCalls(),
              (std::vector<std::string>{"session-manager\tInhibit\tquorvid\txid\tConverting 2 files\t13\t101",
                                        "session-manager\tUninhibit\t101"}));
    // Cancelled: Quorvid stays.
    PumpEvents(1500);
    EXPECT_EQ(frame->GetWhenDoneWindow(), nullptr);
    ASSERT_NE(wxTheApp->GetTopWindow(), nullptr);

    // Asked before any run and cancelled: nothing ran, nobody was asked.
    services.reset();
    services.reset(new DesktopServices(QUORVID_DESKTOP_SERVICES, {"--session-manager"}));
    ASSERT_TRUE(services->IsReady());
    SetInputs({tmp / "b.mp4"});
    wxTEST_DIALOG(StartExecute(); ASSERT_TRUE(WaitForJobEnd()), wxExpectModal<OverwriteDialog>(wxID_CANCEL));
    PumpEvents(500);
    EXPECT_TRUE(InhibitCalls().empty()) << ::testing::PrintToString(InhibitCalls());
}

TEST_F(KeepAwake, AsksTheFirstServiceTheSessionHas)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::vector<std::string>> calls;  // the fields that are known in advance
    };
    const Case cases[] = {
        {"every service: the portal, whose lock logind shows",
         {"--portal", "--portal-holds", "--session-manager", "--logind", SystemBus().Address()},
         {{"portal", "Inhibit", "*", "13", "Converting 1 file"}, {"logind", "ListInhibitors"},
          {"portal", "Close", kRequest}}},
        {"no portal: the session manager",
         {"--session-manager", "--logind", SystemBus().Address()},
         {{"session-manager", "Inhibit", "quorvid", "xid", "Converting 1 file", "13", "101"},
          {"session-manager", "Uninhibit", "101"}}},
        {"logind alone: its descriptors",
         {"--logind", SystemBus().Address()},
         {{"logind", "Inhibit", "sleep:idle", "Quorvid", "Converting 1 file", "block", "1"},
          {"logind", "Inhibit", "shutdown", "Quorvid", "Converting 1 file", "delay", "2"},
          {"logind", "released", "*"},
          {"logind", "released", "*"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Begin(c.options);
        std::remove((out + "/clip_copy.mkv").c_str());
        // Held to real time: a copy can end before the last service in the
        // order has been asked, on a machine busy enough, and then nothing
        // needs keeping awake.
        OneClip(0.5, "_copy.mkv", "-vf realtime -c:v mpeg4");
        StartExecute();
        ASSERT_TRUE(WaitForJobEnd());
        EXPECT_TRUE(WaitFor([&] { return InhibitCalls().size() >= c.calls.size(); }));
        PumpEvents(200);
        const std::vector<std::string> calls = InhibitCalls();
        ASSERT_EQ(calls.size(), c.calls.size()) << ::testing::PrintToString(calls);
        for (size_t i = 0; i < calls.size(); ++i)
        {
            std::vector<std::string> fields = Fields(calls[i]);
            ASSERT_EQ(fields.size(), c.calls[i].size()) << calls[i];
            for (size_t f = 0; f < fields.size(); ++f)
                if (c.calls[i][f] == "*")
                    fields[f] = "*";
            EXPECT_EQ(fields, c.calls[i]);
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
    }
}

// Some desktops' portals say yes and hold nothing: logind's list shows no
// lock of the job's, so Quorvid takes logind's own as well, and lets go of
// them all at the end.
TEST_F(KeepAwake, APortalsYesThatHoldsNothingIsBackedByLogindsLocks)
{
    Begin({"--portal", "--logind", SystemBus().Address()});
    OneClip(30, "_held.mp4", "-vf realtime -c:v mpeg4 -c:a copy");
    StartExecute();
    ASSERT_TRUE(WaitFor([&] { return InhibitCalls().size() >= 4; }, 10000)) << ::testing::PrintToString(InhibitCalls());
    std::vector<std::string> calls = InhibitCalls();
    ASSERT_EQ(calls.size(), 4u) << ::testing::PrintToString(calls);
    EXPECT_EQ(Fields(calls[0])[0] + " " + Fields(calls[0])[1] + " " + Fields(calls[0])[3], "portal Inhibit 13");
    EXPECT_EQ(calls[1], "logind\tListInhibitors");
    std::sort(calls.begin() + 2, calls.end());
    EXPECT_EQ(calls[2], "logind\tInhibit\tshutdown\tQuorvid\tConverting 1 file\tdelay\t3");
    EXPECT_EQ(calls[3], "logind\tInhibit\tsleep:idle\tQuorvid\tConverting 1 file\tblock\t2");
    PumpEvents(500);
    EXPECT_TRUE(frame->IsJobRunning());
    EXPECT_TRUE(services->Calls("logind\treleased").empty()) << "let go while the job still ran";

    PressStop();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_TRUE(WaitFor([&] { return services->Calls("logind\treleased").size() == 2; }));
    EXPECT_EQ(services->Calls("portal\tClose").size(), 1u);
}

TEST_F(KeepAwake, WithoutAnyServiceTheJobRunsAsEver)
{
    Begin({});
    OneClip(0.5, "_copy.mkv", "-c copy");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    EXPECT_EQ(StatusText(), "Execution complete.");
    EXPECT_TRUE(FileExists(out + "/clip_copy.mkv"));
    // Nothing the desktop would have to permit is offered.
    PumpEvents(500);
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Do nothing", "Quit Quorvid"}));
    EXPECT_EQ(frame->GetWhenDoneWindow(), nullptr);
}
}

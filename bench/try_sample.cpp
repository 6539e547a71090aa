// Try's time from the press to the player being called, for a stream copy
// of a local file: the first step worked out, ffmpeg started, five seconds
// of a long clip copied into the private folder, and xdg-open (a stand-in
// that only records its argument) started with the sample. Goal: within
// 3 s. The press runs in the program's own event loop, as for a user.
//
// QUORVID_BENCH_ROUNDS (5), QUORVID_BENCH_SECONDS (600: the clip's length)
// and QUORVID_BENCH_LIMIT (3.0 s) change the run.

#include "tests/ui/presettest.h"

#include "ui/mainwindow/sampletry.h"
#include "bench/benchsupport.h"

#include <wx/evtloop.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class Benchmark : public PresetWindowTest
{
};

// Presses Try and runs the event loop until the trial has ended.
double TimeOneTry(MainFrame* frame)
{
    wxGUIEventLoop loop;
    wxTimer watch;
    // The trial's end is its own event; the timer only notices it.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (frame->CurrentTry() && !frame->CurrentTry()->IsRunning())
            loop.Exit();
    });
    wxCommandEvent press(wxEVT_BUTTON, frame->SwitchesGroup().TryButton()->GetId());
    press.SetEventObject(frame->SwitchesGroup().TryButton());
    const auto start = std::chrono::steady_clock::now();
    frame->SwitchesGroup().TryButton()->ProcessWindowEvent(press);
    watch.Start(1);
    loop.Run();
    return Seconds(start);
}

TEST_F(Benchmark, TryStreamCopyUntilThePlayerIsCalled)
{
    const int rounds = int(EnvNumber("QUORVID_BENCH_ROUNDS", 5));
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 600);
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 3.0);
    const std::string input = in + "/Holiday 1.mp4";
    ASSERT_EQ(MakeEncodedClip(input, seconds), "");
    const std::string bin = tmp / "bin";
    MakeFolder(bin);
    const std::string record = tmp / "player";
    WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    const ScopedPath path(bin + ":" + getenv("PATH"));
    SetInputs({input});
    SetOutputFolder(out);
    Settings("_copy.mp4", "-c copy");
    PumpEvents(300);

    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        times.push_back(TimeOneTry(frame));
        ASSERT_EQ(U(StatusText()), "Sample Holiday 1_copy.mp4 made and opened in your player.");
        std::printf("round %d: %.3f s\n", round + 1, times.back());
        std::fflush(stdout);
    }
    WaitFor([&] { return ReadFile(record).size() > 0; }, 5000);
    std::printf("Try, stream copy of a %.0f s clip: median %.3f s from the press to the player (goal %.1f s)\n",
                seconds, Median(times), limit);
    EXPECT_LT(Median(times), limit);
}
}

// The GUI process's own CPU while Execute runs one long encode with the
// progress shown in the main window (ffmpeg's -progress records read from
// their pipe, the estimate and the panel redrawn four times a second), as a
// share of the run's wall time. ffmpeg is paced in real time so that the
// run lasts as long as the media, however fast the machine.
//
// QUORVID_BENCH_SECONDS (60: the media's length and so the run's),
// QUORVID_BENCH_CONSOLE (0: consoles hidden, 1: the job console shown) and
// QUORVID_BENCH_LIMIT (0.02: share of the run allowed) change the run.

#include "tests/ui/jobtest.h"

#include "ui/widgets/progresspanel.h"
#include "bench/benchsupport.h"
#include "bench/ownloop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class Benchmark : public ExecuteTest
{
};

TEST_F(Benchmark, GuiCpuDuringALongEncode)
{
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 60);
    const bool console = EnvNumber("QUORVID_BENCH_CONSOLE", 0) != 0;
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 0.02);
    const std::string input = tmp / "in.mp4";
    ASSERT_EQ(MakeEncodedClip(input, seconds), "");
    MakeFolder(tmp / "out");
    SetInputs({input});
    SetOutputFolder(tmp / "out");
    Settings("_x.mp4", "-vf realtime -af arealtime -c:v libx264 -preset veryfast -c:a aac");
    frame->Execution().HideConsoleCheck()->SetValue(!console);
    PumpEvents(500);

    log->Clear();
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    ExecuteInOwnLoop(frame);
    const double wall = Seconds(start);
    const double cpu = CpuSeconds() - cpuBefore;
    PumpEvents(50);
    ASSERT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
    EXPECT_EQ(frame->GetProgressPanel()->GetGaugeValue(), ProgressPanel::kGaugeRange);

    std::printf("%.0f s encode, console %s: wall %.2f s, GUI CPU %.3f s = %.2f %% of the run (limit %.1f %%)\n",
                seconds, console ? "shown" : "hidden", wall, cpu, 100 * cpu / wall, 100 * limit);
    std::fflush(stdout);
    EXPECT_LT(cpu / wall, limit);
}
}

// The GUI process's own CPU while Execute runs a chatty ffmpeg
// (-loglevel debug re-encoding a clip as fast as the machine allows),
// with the job console hidden and then shown, in the same run. ffmpeg's own
// CPU is its business; this counts the program's: reading the output,
// keeping the last lines for the summary, the progress panel and, in the
// second leg, the console (redrawn at most ten times a second), as a share
// of the run's wall time.
//
// QUORVID_BENCH_SECONDS (300: media seconds decoded and encoded again,
// which sets the run's length; long enough that the job's one-off start and
// end do not outweigh the output) and QUORVID_BENCH_LIMIT (0.15: share of
// a core allowed with the console shown) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "bench/ownloop.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class Benchmark : public ExecuteTest
{
protected:
    struct Measure
    {
        double wall = 0, cpu = 0;
    };

    Measure RunChatty(bool console)
    {
        frame->Execution().HideConsoleCheck()->SetValue(!console);
        unlink((tmp / "out/in_x.mp4").c_str());
        PumpEvents(300);
        log->Clear();
        Measure m;
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        ExecuteInOwnLoop(frame);
        m.wall = Seconds(start);
        m.cpu = CpuSeconds() - cpuBefore;
        return m;
    }
};

TEST_F(Benchmark, ConsoleCpuOnAChattyRun)
{
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 300);
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 0.15);
    const std::string input = tmp / "in.mp4";
    ASSERT_EQ(MakeEncodedClip(input, seconds), "");
    MakeFolder(tmp / "out");
    SetInputs({input});
    SetOutputFolder(tmp / "out");
    Settings("_x.mp4", "-loglevel debug -c:v libx264 -preset veryfast -c:a aac");
    const std::vector<std::string> summary = {"Execution complete.\n\nSuccessfully processed 1 file.\n"};

    const Measure hidden = RunChatty(false);
    ASSERT_EQ(Messages(), summary);
    const Measure shown = RunChatty(true);
    ASSERT_EQ(Messages(), summary);

    auto report = [](const char* what, const Measure& m) {
        std::printf("%-30s wall %6.2f s  GUI CPU %6.3f s = %5.1f %% of a core\n", what, m.wall, m.cpu,
                    100 * m.cpu / m.wall);
    };
    report("console hidden", hidden);
    report("console shown (<= 10 redraws/s)", shown);
    std::fflush(stdout);
    EXPECT_LT(shown.cpu / shown.wall, limit);
}
}

// A run whose ffmpeg prints a lot (-loglevel debug) through Execute against
// the same command piped to cat from a shell: Quorvid must drain the output
// as it comes, so ffmpeg never waits on a full pipe.
//
// Rounds alternate which leg goes first; the verdict is the median of the
// rounds' ratios. QUORVID_BENCH_SECONDS (600: the clip's length),
// QUORVID_BENCH_ROUNDS (5), QUORVID_BENCH_LIMIT (1.05) and
// QUORVID_BENCH_CONSOLE (0: output discarded, 1: console window shown)
// change the run.

#include "tests/gui/jobtest.h"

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

TEST_F(Benchmark, ChattyRunVersusPipeToCat)
{
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 600);
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 5));
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 1.05);
    const bool console = EnvNumber("QUORVID_BENCH_CONSOLE", 0) != 0;
    ASSERT_GT(rounds, 0);

    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    MakeFolder(in);
    MakeFolder(out);
    const std::string clip = in + "/clip.mp4";
    ASSERT_EQ(MakeEncodedClip(clip, seconds), "");
    SetInputs({clip});
    SetOutputFolder(out);
    Settings("_x.mkv", "-loglevel debug -c copy");
    frame->m_hideConsoleCheck->SetValue(!console);

    const std::string shell = "ffmpeg -loglevel debug -i '" + clip + "' -c copy -y '" + out +
                              "/clip_x.mkv' </dev/null 2>&1 | cat >/dev/null";
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
    {
        double piped = 0, execute = 0;
        for (int leg = 0; leg < 2; ++leg)
        {
            unlink((out + "/clip_x.mkv").c_str());
            PumpEvents(200);
            const auto start = std::chrono::steady_clock::now();
            if ((leg == 0) == (round % 2 == 0))
            {
                const ProgramResult r = RunProgram({"sh", "-c", shell});
                piped = Seconds(start);
                ASSERT_EQ(r.exitCode, 0) << r.output;
            }
            else
            {
                log->Clear();
                ExecuteInOwnLoop(frame);
                execute = Seconds(start);
                ASSERT_EQ(Messages(),
                          std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
            }
            ASSERT_EQ(ListFolder(out), std::vector<std::string>{"clip_x.mkv"});
        }
        std::printf("round %d: piped to cat %.3f s, Execute %.3f s, ratio %.4f\n", round + 1, piped, execute,
                    execute / piped);
        std::fflush(stdout);
        ratios.push_back(execute / piped);
    }
    const double median = Median(ratios);
    std::printf("ratio %.4f (median of %d rounds; limit %.2f; console %s)\n", median, rounds, limit,
                console ? "shown" : "hidden");
    EXPECT_LE(median, limit);
}
}

// Execute over many short clips against the same ffmpeg commands run one
// after another from a shell loop, on the same machine in the same run.
//
// Each round times both, in alternating order, so that the two legs of a
// round meet the same load; the verdict is the median of the rounds' ratios,
// which a burst of someone else's work on a shared machine cannot move
// much. The overall ratio is printed too.
//
// QUORVID_BENCH_FILES (50), QUORVID_BENCH_ROUNDS (9), QUORVID_BENCH_LIMIT
// (1.02), QUORVID_BENCH_CONSOLE (0: output discarded, 1: console window) and
// QUORVID_BENCH_DEFAULTS (0: no notification, no kept date; 1: the window's
// defaults, a notification per file and the date kept) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "bench/ownloop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class Benchmark : public ExecuteTest
{
};

TEST_F(Benchmark, ExecuteVersusShellLoop)
{
    const int files = static_cast<int>(EnvNumber("QUORVID_BENCH_FILES", 50));
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 9));
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 1.02);
    const bool console = EnvNumber("QUORVID_BENCH_CONSOLE", 0) != 0;
    const bool defaults = EnvNumber("QUORVID_BENCH_DEFAULTS", 0) != 0;
    ASSERT_GT(files, 0);
    ASSERT_GT(rounds, 0);

    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    MakeFolder(in);
    MakeFolder(out);
    std::vector<std::string> inputs;
    for (int i = 0; i < files; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "clip%03d.mp4", i + 1);
        inputs.push_back(in + "/" + name);
        if (i == 0)
            MakeClip(inputs[0]);
        else
            CopyFile(inputs[0], inputs.back());
    }
    SetInputs(inputs);
    SetOutputFolder(out);
    Settings("_x.mkv", "-c copy", defaults, defaults);
    frame->Execution().HideConsoleCheck()->SetValue(!console);

    // The same command per file, its output thrown away as Execute does.
    const std::string loop = tmp / "loop.sh";
    WriteFile(loop, "for f in \"$1\"/*.mp4; do\n"
                    "  n=${f##*/}\n"
                    "  ffmpeg -i \"$f\" -c copy -y \"$2/${n%.mp4}_x.mkv\" </dev/null >/dev/null 2>&1\n"
                    "done\n");
    auto clearOutputs = [&] {
        for (const std::string& name : ListFolder(out))
            unlink((out + "/" + name).c_str());
    };
    const std::vector<std::string> summary = {"Execution complete.\n\nSuccessfully processed " +
                                              std::to_string(files) + " files.\n"};

    double shellTotal = 0, executeTotal = 0;
    std::vector<double> ratios, extras;
    for (int round = 0; round < rounds; ++round)
    {
        double shell = 0, execute = 0, shellCpu = 0, executeCpu = 0, ownCpu = 0;
        for (int leg = 0; leg < 2; ++leg)
        {
            clearOutputs();
            PumpEvents(200);
            const double selfBefore = CpuSeconds(RUSAGE_SELF);
            const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
            const auto start = std::chrono::steady_clock::now();
            if ((leg == 0) == (round % 2 == 0))
            {
                const ProgramResult r = RunProgram({"sh", loop, in, out});
                shell = Seconds(start);
                shellCpu = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
                ASSERT_EQ(r.exitCode, 0) << r.output;
            }
            else
            {
                log->Clear();
                ExecuteInOwnLoop(frame);
                execute = Seconds(start);
                executeCpu = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
                ownCpu = CpuSeconds(RUSAGE_SELF) - selfBefore;
                ASSERT_EQ(Messages(), summary);
            }
            ASSERT_EQ(ListFolder(out).size(), static_cast<size_t>(files));
        }
        // The time each leg spent outside ffmpeg's own work, per file: what
        // the launcher adds, free of ffmpeg's CPU time varying between legs
        // (which on a shared machine moves the ratio by several percent).
        const double extraMs = ((execute - executeCpu) - (shell - shellCpu)) * 1000 / files;
        extras.push_back(extraMs);
        std::printf("round %d: shell loop %.3f s, Execute %.3f s, ratio %.4f"
                    " (CPU: ffmpeg %.2f s from the shell, %.2f s from Execute; Quorvid %.2f s;"
                    " Execute's time outside ffmpeg %+.2f ms per file against the loop's)\n",
                    round + 1, shell, execute, execute / shell, shellCpu, executeCpu, ownCpu, extraMs);
        std::fflush(stdout);
        shellTotal += shell;
        executeTotal += execute;
        ratios.push_back(execute / shell);
    }
    const double median = Median(ratios);
    std::printf("%d files x %d rounds: shell loop %.3f s, Execute %.3f s, overall ratio %.4f\n"
                "Execute's time outside ffmpeg: %+.2f ms per file against the shell loop's (median)\n"
                "ratio %.4f (median of the rounds; limit %.2f)\n",
                files, rounds, shellTotal, executeTotal, executeTotal / shellTotal, Median(extras), median, limit);
    EXPECT_LE(median, limit);
}
}

// Execute with "Run up to N files at once", N = the processors this process
// may run on (sched_getaffinity: `taskset -c 0,1` makes it two),
// against the same ffmpeg commands run one after another by a shell loop
// and N at a time by `xargs -P N`, on the same machine in the same run.
//
// Two batches: 20 audio files of 20 s per processor converted to MP3
// (libmp3lame uses one core per file; 40 on two processors) and 100
// one-second clips per processor copied (-c copy; start-up dominates). The
// batches grow with the processors so that each stays long against a job's
// own start and end, as on two: 40 files on fifteen would be over in half a
// second. Each round times the three legs in a rotating order, so they
// meet the same load; the verdict for each batch is the median of the
// rounds' ratios. Goals: Execute within 3 % of xargs -P for the MP3 batch
// (and at most 0.6 x the loop on two processors), within 5 % for the
// copies. On a shared machine one round's ratio moves by 10 % either way,
// so the MP3 batch takes 9 rounds.
//
// QUORVID_BENCH_ROUNDS (9, for the MP3 batch), QUORVID_BENCH_COPY_ROUNDS (3),
// QUORVID_BENCH_MP3_FILES (20 a processor), QUORVID_BENCH_COPY_FILES (100 a processor),
// QUORVID_BENCH_XARGS_LIMIT (1.03), QUORVID_BENCH_COPY_LIMIT (1.05) and
// QUORVID_BENCH_LOOP_LIMIT (0.6) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "bench/ownloop.h"
#include "engine/run/usableprocessors.h"

#include <wx/spinctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Batch
{
    const char* what;
    int files;
    std::string extension;  // of the inputs
    std::string suffix;     // output suffix and extension
    std::string switches;
};

class Benchmark : public ExecuteTest
{
protected:
    // `files` inputs in a fresh folder, copies of one made by `make`.
    std::vector<std::string> MakeInputs(const std::string& folder, const Batch& batch)
    {
        MakeFolder(folder);
        std::vector<std::string> inputs;
        for (int i = 0; i < batch.files; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "in%03d.%s", i + 1, batch.extension.c_str());
            inputs.push_back(folder + "/" + name);
            if (i > 0)
            {
                CopyFile(inputs[0], inputs.back());
                continue;
            }
            const ProgramResult made =
                batch.extension == "wav"
                    ? RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                                  "-f", "lavfi", "-i", "anoisesrc=d=20:a=0.1", "-filter_complex", "amix=inputs=2",
                                  "-ac", "2", "-ar", "44100", "-y", inputs[0]})
                    : RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=d=1:s=320x240:r=25", "-f",
                                  "lavfi", "-i", "sine=d=1", "-c:v", "libx264", "-c:a", "aac", "-shortest", "-y",
                                  inputs[0]});
            EXPECT_EQ(made.exitCode, 0) << made.output;
        }
        return inputs;
    }

    void Run(const Batch& batch, int rounds, int cores, double xargsLimit, double loopLimit)
    {
        TempDir work;
        const std::string in = work / "in";
        const std::string out = work / "out";
        const std::vector<std::string> inputs = MakeInputs(in, batch);
        MakeFolder(out);
        SetInputs(inputs);
        SetOutputFolder(out);
        Settings(batch.suffix, batch.switches);
        frame->Execution().ParallelSpin()->SetValue(cores);

        // One file's command, as Execute runs it, its output thrown away.
        const std::string one = work / "one.sh";
        WriteFile(one, "n=${1##*/}\n"
                       "exec ffmpeg -i \"$1\" " + batch.switches + " -y \"$2/${n%.*}" + batch.suffix +
                           "\" </dev/null >/dev/null 2>&1\n");
        const std::string loop = work / "loop.sh";
        WriteFile(loop, "for f in \"$1\"/*; do sh \"$3\" \"$f\" \"$2\" || exit 1; done\n");
        const std::string xargs = work / "xargs.sh";
        WriteFile(xargs, "printf '%s\\0' \"$1\"/* | xargs -0 -P \"$4\" -I{} sh \"$3\" {} \"$2\"\n");
        const std::vector<std::string> summary = {"Execution complete.\n\nSuccessfully processed " +
                                                  std::to_string(batch.files) + " files.\n"};
        auto clearOutputs = [&] {
            for (const std::string& name : ListFolder(out))
                unlink((out + "/" + name).c_str());
        };

        std::vector<double> toXargs, toLoop;
        double loopTotal = 0, xargsTotal = 0, executeTotal = 0;
        for (int round = 0; round < rounds; ++round)
        {
            double times[3] = {0, 0, 0};  // loop, xargs, Execute
            double ownCpu = 0;             // Quorvid's own, during Execute
            for (int leg = 0; leg < 3; ++leg)
            {
                const int which = (leg + round) % 3;
                clearOutputs();
                PumpEvents(200);
                const auto start = std::chrono::steady_clock::now();
                if (which == 2)
                {
                    log->Clear();
                    const double cpuBefore = CpuSeconds();
                    ExecuteInOwnLoop(frame);
                    times[which] = Seconds(start);
                    ownCpu = CpuSeconds() - cpuBefore;
                    ASSERT_EQ(Messages(), summary);
                }
                else
                {
                    const ProgramResult r =
                        which == 0 ? RunProgram({"sh", loop, in, out, one})
                                   : RunProgram({"sh", xargs, in, out, one, std::to_string(cores)});
                    times[which] = Seconds(start);
                    ASSERT_EQ(r.exitCode, 0) << r.output;
                }
                ASSERT_EQ(ListFolder(out).size(), static_cast<size_t>(batch.files));
            }
            std::printf("%s, round %d: loop %.2f s, xargs -P %d %.2f s, Execute (%d at once) %.2f s;"
                        " Execute/xargs %.3f, Execute/loop %.3f; Quorvid's own CPU %.2f s\n",
                        batch.what, round + 1, times[0], cores, times[1], cores, times[2], times[2] / times[1],
                        times[2] / times[0], ownCpu);
            std::fflush(stdout);
            toXargs.push_back(times[2] / times[1]);
            toLoop.push_back(times[2] / times[0]);
            loopTotal += times[0];
            xargsTotal += times[1];
            executeTotal += times[2];
        }
        std::printf("%s: %d files x %d rounds on %d processors: loop %.2f s, xargs -P %.2f s, Execute %.2f s;"
                    " median Execute/xargs %.3f, Execute/loop %.3f\n",
                    batch.what, batch.files, rounds, cores, loopTotal, xargsTotal, executeTotal, Median(toXargs),
                    Median(toLoop));
        std::fflush(stdout);
        if (xargsLimit > 0)
        {
            EXPECT_LE(Median(toXargs), xargsLimit) << batch.what;
        }
        if (loopLimit > 0)
        {
            EXPECT_LE(Median(toLoop), loopLimit) << batch.what;
        }
    }
};

TEST_F(Benchmark, SeveralAtOnceVersusXargsAndLoop)
{
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 9));
    const int copyRounds = static_cast<int>(EnvNumber("QUORVID_BENCH_COPY_ROUNDS", 3));
    // As many as the window offers: the processors this process may use
    // (run it under `taskset -c 0,1` for two).
    const int cores = UsableProcessorCount();
    const Batch mp3 = {"MP3", static_cast<int>(EnvNumber("QUORVID_BENCH_MP3_FILES", 20.0 * cores)), "wav",
                       "_x.mp3", "-c:a libmp3lame"};
    const Batch copy = {"copy", static_cast<int>(EnvNumber("QUORVID_BENCH_COPY_FILES", 100.0 * cores)), "mp4",
                        "_x.mkv", "-c copy"};
    Run(mp3, rounds, cores, EnvNumber("QUORVID_BENCH_XARGS_LIMIT", 1.03),
        cores == 2 ? EnvNumber("QUORVID_BENCH_LOOP_LIMIT", 0.6) : 0);
    Run(copy, copyRounds, cores, EnvNumber("QUORVID_BENCH_COPY_LIMIT", 1.05), 0);
}
}

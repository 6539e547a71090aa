// A run whose ffmpeg prints a lot (-loglevel debug, about 7 MB) through
// Execute against the same command piped to cat, as a shell runs it:
// Quorvid must drain the output as it comes, so ffmpeg never waits on a full
// pipe, and add little of its own around the run.
//
// Rounds alternate which leg goes first; the verdict is the median of the
// rounds' ratios. The run is short (about a quarter of a second) and
// ffmpeg's own speed moves by several per cent from one run to the next on
// a shared machine, so single rounds move far more than anything Quorvid
// does: hence many rounds, the rounds' spread, and each leg's time beyond
// ffmpeg's own CPU time (ffmpeg copying streams is one busy thread), whose
// difference is what Execute adds whatever ffmpeg's speed.
// QUORVID_BENCH_SECONDS (600: the clip's length), QUORVID_BENCH_ROUNDS
// (15), QUORVID_BENCH_LIMIT (1.05) and QUORVID_BENCH_CONSOLE (0: output
// discarded, 1: console window shown) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "bench/ownloop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace
{
struct PipedRun
{
    int exitCode = -1;
    double ffmpegCpu = 0;  // seconds
};

// Runs `argv` with standard input from /dev/null and its output piped to
// cat, as a shell runs "... </dev/null 2>&1 | cat >/dev/null", and waits for
// both. Both are started the way Execute starts ffmpeg (posix_spawn, a
// vfork), not with the harness's fork(): copying this GUI process's page
// tables costs about 3 ms per start here, which a shell never pays and
// which would be counted against the pipe.
PipedRun PipeToCat(const std::vector<std::string>& argv)
{
    PipedRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t forCat, forProgram;
    posix_spawn_file_actions_init(&forCat);
    posix_spawn_file_actions_adddup2(&forCat, fds[0], 0);
    posix_spawn_file_actions_addopen(&forCat, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_init(&forProgram);
    posix_spawn_file_actions_addopen(&forProgram, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&forProgram, fds[1], 1);
    posix_spawn_file_actions_adddup2(&forProgram, fds[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    char catName[] = "cat";
    char* catArgs[] = {catName, nullptr};
    pid_t cat = 0, program = 0;
    const bool catStarted = posix_spawnp(&cat, "cat", &forCat, nullptr, catArgs, environ) == 0;
    const bool started =
        catStarted && posix_spawnp(&program, args[0], &forProgram, nullptr, args.data(), environ) == 0;
    close(fds[0]);
    close(fds[1]);
    posix_spawn_file_actions_destroy(&forCat);
    posix_spawn_file_actions_destroy(&forProgram);
    int status = 0;
    rusage usage = {};
    if (started)
    {
        while (wait4(program, &status, 0, &usage) < 0 && errno == EINTR)
        {
        }
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        run.ffmpegCpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                        usage.ru_stime.tv_usec / 1e6;
    }
    if (catStarted)
        while (waitpid(cat, &status, 0) < 0 && errno == EINTR)
        {
        }
    return run;
}

class Benchmark : public ExecuteTest
{
};

TEST_F(Benchmark, ChattyRunVersusPipeToCat)
{
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 600);
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 15));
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
    frame->Execution().HideConsoleCheck()->SetValue(!console);

    const std::vector<std::string> command = {"ffmpeg", "-loglevel", "debug", "-i", clip, "-c", "copy", "-y",
                                              out + "/clip_x.mkv"};
    std::vector<double> ratios, pipedTimes, executeTimes, extras;
    for (int round = 0; round < rounds; ++round)
    {
        double piped = 0, execute = 0, pipedCpu = 0, executeCpu = 0;
        for (int leg = 0; leg < 2; ++leg)
        {
            unlink((out + "/clip_x.mkv").c_str());
            PumpEvents(200);
            const auto start = std::chrono::steady_clock::now();
            if ((leg == 0) == (round % 2 == 0))
            {
                const PipedRun run = PipeToCat(command);
                piped = Seconds(start);
                pipedCpu = run.ffmpegCpu;
                ASSERT_EQ(run.exitCode, 0);
            }
            else
            {
                log->Clear();
                const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
                ExecuteInOwnLoop(frame);
                execute = Seconds(start);
                executeCpu = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
                ASSERT_EQ(Messages(),
                          std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
            }
            ASSERT_EQ(ListFolder(out), std::vector<std::string>{"clip_x.mkv"});
        }
        // What each leg spent beyond ffmpeg's own CPU time: what Execute
        // adds (start, end, any wait on a full pipe) without ffmpeg's own
        // speed, which varies from run to run.
        const double extraMs = ((execute - executeCpu) - (piped - pipedCpu)) * 1000;
        std::printf("round %d: piped to cat %.3f s, Execute %.3f s, ratio %.4f (ffmpeg's CPU %.3f s piped, %.3f s "
                    "from Execute; Execute's time beyond it %+.1f ms against the pipe's)\n",
                    round + 1, piped, execute, execute / piped, pipedCpu, executeCpu, extraMs);
        std::fflush(stdout);
        ratios.push_back(execute / piped);
        extras.push_back(extraMs);
        pipedTimes.push_back(piped);
        executeTimes.push_back(execute);
    }
    const double median = Median(ratios);
    std::printf("piped to cat %.3f s, Execute %.3f s (medians); Execute's time beyond ffmpeg's CPU %+.1f ms "
                "against the pipe's (median)\n",
                Median(pipedTimes), Median(executeTimes), Median(extras));
    std::printf("ratio %.4f (median of %d rounds, which ranged %.4f-%.4f; limit %.2f; console %s)\n", median,
                rounds, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), limit, console ? "shown" : "hidden");
    EXPECT_LE(median, limit);
}
}

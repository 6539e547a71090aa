// The GUI's CPU while a console shows a chatty ffmpeg run (-loglevel debug):
// the job console, redrawn at most ten times a second, against reading
// alone, on the same command in the same run. Reads the output the way the runner does (as it comes,
// from the event loop) and counts this process's CPU time only (ffmpeg's
// own is its business), as a share of the run's wall time.
//
// QUORVID_BENCH_SECONDS (60: media seconds decoded and encoded again,
// which sets the run's length) and QUORVID_BENCH_LIMIT (0.15: share of a core allowed to the job
// console) change the run.

#include "tests/gui/jobtest.h"

#include "app/jobconsole.h"
#include "bench/benchsupport.h"

#include <wx/evtloop.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
struct Measure
{
    double wall = 0, cpu = 0;
    long long bytes = 0;
};

// Runs the chatty command, handing each read to `sink`, and measures.
Measure RunChatty(const std::string& input, const std::string& output, const std::function<void(const char*, size_t)>& sink)
{
    const wxString command = "ffmpeg -nostdin -loglevel debug -i " + wxString::FromUTF8(input) +
                             " -c:v libx264 -preset veryfast -c:a aac -y " + wxString::FromUTF8(output);
    wxProcess* process = new wxProcess(wxPROCESS_REDIRECT);
    bool ended = false;
    process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent&) { ended = true; });
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    if (wxExecute(command, wxEXEC_ASYNC, process) <= 0)
        return m;
    char buffer[4096];
    auto drain = [&] {
        for (wxInputStream* stream : {process->GetErrorStream(), process->GetInputStream()})
            while (stream && stream->CanRead())
            {
                stream->Read(buffer, sizeof buffer);
                const size_t n = stream->LastRead();
                if (n == 0)
                    break;
                m.bytes += static_cast<long long>(n);
                sink(buffer, n);
            }
    };
    // As the runner does: read when the loop wakes, sleep in the loop.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { drain(); });
    poll.Start(5);
    while (!ended)
        wxEventLoopBase::GetActive()->Dispatch();
    poll.Stop();
    drain();
    PumpEvents(300);  // the last redraw
    m.cpu = CpuSeconds() - cpuStart;
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return m;
}

class Benchmark : public FrameTest
{
};

TEST_F(Benchmark, ConsoleCpuOnAChattyRun)
{
    const double seconds = EnvNumber("QUORVID_BENCH_SECONDS", 60);
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 0.15);
    const std::string input = tmp / "in.mp4";
    ASSERT_EQ(MakeEncodedClip(input, seconds), "");

    // Nothing shown: the cost of reading alone.
    const Measure bare = RunChatty(input, tmp / "bare.mp4", [](const char*, size_t) {});

    JobConsole* console = new JobConsole(frame);
    console->BeginRun(1, "ffmpeg -loglevel debug ...");
    const Measure job = RunChatty(input, tmp / "job.mp4",
                                  [&](const char* data, size_t size) { console->AppendOutput(1, data, size); });
    console->EndRun(1, "Done.", false);
    console->JobEnded();

    PumpEvents(50);

    auto report = [](const char* what, const Measure& m) {
        std::printf("%-34s wall %6.2f s  GUI CPU %6.3f s  = %5.1f %% of a core  (%lld KB of output)\n", what, m.wall,
                    m.cpu, 100 * m.cpu / m.wall, m.bytes / 1024);
    };
    report("reading only", bare);
    report("job console (<= 10 redraws/s)", job);
    std::fflush(stdout);
    ASSERT_GT(job.bytes, 100000) << "the run was not chatty";
    EXPECT_LT(job.cpu / job.wall, limit);
}
}

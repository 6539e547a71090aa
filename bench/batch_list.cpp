// The input list at scale, through the real window:
//  - 10,000 inputs: the time from handing the names over (as the chooser
//    does when it closes) until the list is filled and the window answers
//    an event again (goal: 1 s);
//  - durations of 1,000 real clips read from their headers: the time until
//    all are shown (goal: 5 s), and the longest the window took to answer
//    a 20 ms timer meanwhile;
//  - a 1,000-file job with a stand-in ffmpeg that exits at once: the GUI's
//    CPU with the list drawing each row's state, against the same job with
//    the list frozen, as a share of one core over the job's time (goal: the
//    difference under 1 %), and the cells GTK asked for per file.
//
// QUORVID_BENCH_FILL (10000), QUORVID_BENCH_DURATIONS (1000),
// QUORVID_BENCH_JOB (1000) and QUORVID_BENCH_ROUNDS (3) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"

#include "ui/widgets/inputlist.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class BatchListBench : public ExecuteTest
{
protected:
    wxArrayString MakeFiles(const std::string& folder, int count, const std::string& content)
    {
        MakeFolder(folder);
        wxArrayString names;
        for (int i = 0; i < count; ++i)
        {
            const std::string path = folder + "/Clip " + std::to_string(i + 1) + ".mp4";
            WriteFile(path, content);
            names.push_back(W(path));
        }
        return names;
    }

    // Seconds until the event loop runs a queued call.
    double AnswerTime()
    {
        const auto start = std::chrono::steady_clock::now();
        bool answered = false;
        wxTheApp->CallAfter([&] { answered = true; });
        while (!answered)
            wxTheApp->Yield(true);
        return Seconds(start);
    }
};

TEST_F(BatchListBench, FillDurationsAndJobUpdates)
{
    const int fill = static_cast<int>(EnvNumber("QUORVID_BENCH_FILL", 10000));
    const int durations = static_cast<int>(EnvNumber("QUORVID_BENCH_DURATIONS", 1000));
    const int jobFiles = static_cast<int>(EnvNumber("QUORVID_BENCH_JOB", 1000));
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 3));
    InputFileList* list = frame->InputFiles().InputFilesList();

    // 1. Filling the list.
    const wxArrayString many = MakeFiles(tmp / "many", fill, "");
    PumpEvents(200);
    auto start = std::chrono::steady_clock::now();
    frame->AddDroppedNames(many);
    // Listed off the event loop: filled once the rows are there.
    WaitFor([&] { return list->GetCount() == static_cast<unsigned>(fill); }, 60000);
    const double filled = Seconds(start);
    const double answered = filled + AnswerTime();
    std::printf("fill: %d inputs listed in %.3f s, window answering after %.3f s (goal 1 s)\n", fill, filled,
                answered);
    std::fflush(stdout);
    EXPECT_EQ(list->GetCount(), static_cast<unsigned>(fill));
    EXPECT_LE(answered, 1.0);
    wxCommandEvent clear(wxEVT_MENU, wxID_CLEAR);
    frame->ProcessWindowEvent(clear);
    PumpEvents(200);

    // 2. Durations of real clips.
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 1.0);
    const wxArrayString clips = MakeFiles(tmp / "clips", durations, ReadFile(clip));
    double worstGap = 0;
    auto last = std::chrono::steady_clock::now();
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        worstGap = std::max(worstGap, Seconds(last));
        last = std::chrono::steady_clock::now();
    });
    start = std::chrono::steady_clock::now();
    frame->AddDroppedNames(clips);
    last = std::chrono::steady_clock::now();
    ticker.Start(20);
    const bool allShown = WaitFor(
        [&] {
            if (!list->DurationsSettled())
                return false;
            for (const wxString& path : clips)
                if (list->DurationOf(path) < 0)
                    return false;
            return true;
        },
        60000);
    const double read = Seconds(start);
    ticker.Stop();
    std::printf("durations: %d clips shown after %.3f s (goal 5 s); longest wait for a 20 ms timer %.3f s\n",
                durations, read, worstGap);
    std::fflush(stdout);
    EXPECT_TRUE(allShown);
    EXPECT_LE(read, 5.0);
    frame->ProcessWindowEvent(clear);

    // 3. A job's row updates.
    const wxArrayString jobInputs = MakeFiles(tmp / "job", jobFiles, "");
    frame->AddDroppedNames(jobInputs);
    WaitFor([&] { return list->GetCount() == static_cast<unsigned>(jobFiles); }, 60000);
    const std::string bin = tmp / "bin";
    MakeFolder(bin);
    WriteStandInFfmpeg(bin, 0);
    ScopedPath path(bin + ":" + getenv("PATH"));
    std::vector<double> shownShare, frozenShare;
    for (int round = 0; round < rounds; ++round)
    {
        for (bool frozen : {false, true})
        {
            const std::string out = tmp / ("out" + std::to_string(round) + (frozen ? "f" : "s"));
            MakeFolder(out);
            SetOutputFolder(out);
            Settings(".mkv", "-c copy");
            if (frozen)
                list->Freeze();
            PumpEvents(100);
            const double cpu = CpuSeconds();
            start = std::chrono::steady_clock::now();
            Execute();
            const double wall = Seconds(start);
            const double used = CpuSeconds() - cpu;
            if (frozen)
                list->Thaw();
            (frozen ? frozenShare : shownShare).push_back(used / wall);
        }
    }
    const double cost = Median(shownShare) - Median(frozenShare);
    std::printf("job of %d files: GUI CPU %.1f %% of a core with the list drawing, %.1f %% with it frozen: "
                "the list's updates %.2f %% (goal under 1 %%)\n",
                jobFiles, Median(shownShare) * 100, Median(frozenShare) * 100, cost * 100);
    EXPECT_LT(cost, 0.01);
}
} // namespace

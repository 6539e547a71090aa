// The longest the window stops answering while the input list works at
// scale (goal: no pause over 50 ms), through the real window and its own
// event loop:
//  - choosing 10,000 files in Browse's picker, until they are listed;
//  - dropping a folder of 10,000 files, until they are listed;
//  - Sort by name over the 10,000 rows after one was moved by hand;
//  - 1,000 real clips dropped, until every duration is shown;
//  - a 1,000-file job with a stand-in ffmpeg that exits at once, the list
//    showing each row's state.
// Each case runs on for a moment after its end, so that the redraws it
// caused are counted too.
//
// QUORVID_BENCH_FILL (10000), QUORVID_BENCH_DURATIONS (1000),
// QUORVID_BENCH_JOB (1000) and QUORVID_BENCH_PAUSE (0.050: the longest
// pause allowed, in seconds) change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "bench/looppause.h"
#include "bench/ownloop.h"
#include "tests/support/pickerexpect.h"

#include "ui/widgets/inputlist.h"

#include <cstdio>
#include <string>

namespace
{
class ListPauses : public ExecuteTest
{
protected:
    void SetUp() override
    {
        ExecuteTest::SetUp();
        limit = EnvNumber("QUORVID_BENCH_PAUSE", 0.050);
        list = frame->InputFiles().InputFilesList();
    }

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

    // Runs the loop until `done`, and a little longer for what it redraws;
    // returns the longest pause since `watch` started.
    double Settle(LoopPauseWatch& watch, const std::function<bool()>& done, int timeoutMs = 60000)
    {
        EXPECT_TRUE(RunLoopUntil(done, timeoutMs));
        const auto end = std::chrono::steady_clock::now();
        RunLoopUntil([&] { return Seconds(end) > 0.3; }, 1000);
        return watch.Stop();
    }

    void Report(const char* what, double pause)
    {
        std::printf("%s: longest pause %.1f ms (goal %.0f ms)\n", what, pause * 1e3, limit * 1e3);
        std::fflush(stdout);
        EXPECT_LE(pause, limit) << what;
    }

    void Clear()
    {
        wxCommandEvent clear(wxEVT_MENU, wxID_CLEAR);
        frame->ProcessWindowEvent(clear);
        RunLoopUntil([&] { return list->GetCount() == 0; }, 5000);
        PumpEvents(200);
    }

    static wxArrayString One(const std::string& path)
    {
        wxArrayString names;
        names.push_back(W(path));
        return names;
    }

    bool Listed(size_t count) const { return list->GetCount() == count; }

    double limit = 0.050;
    InputFileList* list = nullptr;
};

TEST_F(ListPauses, ListingDurationsAndAJob)
{
    const int fill = static_cast<int>(EnvNumber("QUORVID_BENCH_FILL", 10000));
    const int durations = static_cast<int>(EnvNumber("QUORVID_BENCH_DURATIONS", 1000));
    const int jobFiles = static_cast<int>(EnvNumber("QUORVID_BENCH_JOB", 1000));
    const std::string manyFolder = tmp / "many";
    const wxArrayString many = MakeFiles(manyFolder, fill, "");
    PumpEvents(200);
    LoopPauseWatch watch;

    // Browse: the picker hands over the chosen names as it closes (GTK's
    // own time to make the picker is not counted).
    wxCommandEvent browse(wxEVT_BUTTON, ID_BROWSE_IN);
    wxTEST_DIALOG(frame->OnBrowseIn(browse),
                  wxExpectModal<PickerFileDialog>(many).Inspect([&](PickerFileDialog*) { watch.Start(); }));
    Report("choosing 10,000 files", Settle(watch, [&] { return Listed(fill); }));
    Clear();

    watch.Start();
    frame->AddDroppedNames(One(manyFolder));
    Report("dropping a folder of 10,000 files", Settle(watch, [&] { return Listed(fill); }));

    // The last row moved to the top, then the list put back in order.
    list->SelectIndices({static_cast<size_t>(fill - 1)});
    wxCommandEvent moveTo(wxEVT_MENU, ID_MOVE_TO);
    moveTo.SetInt(0);
    frame->ProcessWindowEvent(moveTo);
    PumpEvents(200);
    watch.Start();
    wxCommandEvent sort(wxEVT_MENU, ID_SORT_BY_NAME);
    frame->ProcessWindowEvent(sort);
    Report("sorting 10,000 rows by name", Settle(watch, [&] { return list->PathAt(0) == many[0]; }));
    Clear();

    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 1.0);
    const wxArrayString clips = MakeFiles(tmp / "clips", durations, ReadFile(clip));
    watch.Start();
    frame->AddDroppedNames(One(tmp / "clips"));
    Report("1,000 durations arriving", Settle(watch, [&] {
               if (!Listed(durations) || !list->DurationsSettled())
                   return false;
               for (const wxString& path : clips)
                   if (list->DurationOf(path) < 0)
                       return false;
               return true;
           }));
    Clear();

    MakeFiles(tmp / "job", jobFiles, "");
    frame->AddDroppedNames(One(tmp / "job"));
    RunLoopUntil([&] { return Listed(jobFiles); }, 60000);
    const std::string bin = tmp / "bin";
    MakeFolder(bin);
    WriteStandInFfmpeg(bin, 0);
    ScopedPath path(bin + ":" + getenv("PATH"));
    MakeFolder(tmp / "out");
    SetOutputFolder(tmp / "out");
    Settings(".mkv", "-c copy");
    PumpEvents(200);
    watch.Start();
    ExecuteInOwnLoop(frame);
    Report("a 1,000-file job", Settle(watch, [] { return true; }));
}
} // namespace

// The progress panel over a real three-file batch: the bar rises to the end
// and the time left falls, read from ffmpeg's own progress records and its
// banner's durations; an indeterminate bar while nothing is known; Stop,
// then "Stopping...", then a forced stop.

#include "tests/ui/jobtest.h"

#include "engine/ffmpeg/ffmpegcommand.h"
#include "engine/ffmpeg/ffmpegprogress.h"
#include "ui/widgets/progresspanel.h"

#include <wx/button.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include <string>
#include <memory>
#include <vector>

namespace
{
// Checks the panel against a live ffmpeg batch and against figures fed by hand. ffmpeg's two
// output streams go through a progress reader and a duration reader into a BatchEstimator, which
// the panel reads to set its bar and time text. Start() gets a pointer to that estimator, a local
// of each test, and optionally a clock, which has to run on the same scale as the times given to
// the estimator. The panel redraws by itself only while events are pumped, so the tests wait for a
// change or call ReadEstimator() directly. The fixture gives each test a new panel in a frame of
// its own.
class ProgressPanelTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        window = new wxFrame(nullptr, wxID_ANY, "progress", wxDefaultPosition, wxSize(500, 160));
        panel = new ProgressPanel(window);
        window->Show();
        PumpEvents(20);
    }
    void TearDown() override
    {
        window->Destroy();
        // Destroy() only queues the frame; this lets it and its child panel go before the base
        // class tears down the rest.
        PumpEvents();
        FrameTest::TearDown();
    }

    wxFrame* window = nullptr;
    ProgressPanel* panel = nullptr;
};

// One reading of the panel during the batch, judged after it has ended.
struct Sample
{
    int gauge;
    wxString time;
};

// Time left in seconds from the panel's text ("... Time left 0:07 ..."),
// -1 when unknown.
int TimeLeft(const wxString& text)
{
    const int at = text.Find("Time left ");
    // -2 sets a text without the words apart from one that says the time is unknown.
    if (at == wxNOT_FOUND)
        return -2;
    // "Elapsed 0:04   Time left 0:12   (25 %)" leaves "0:12   (25 %)" after the 10 characters of
    // the label, then "0:12", which gives 0 * 60 + 12 = 12.
    const wxString rest = text.Mid(at + 10).BeforeFirst(' ');
    long minutes = 0, seconds = 0;
    // "unknown" has no colon, so BeforeFirst returns the whole word and ToLong fails on it.
    if (!rest.BeforeFirst(':').ToLong(&minutes) || !rest.AfterFirst(':').ToLong(&seconds))
        return -1;
    return static_cast<int>(minutes * 60 + seconds);
}

TEST_F(ProgressPanelTest, RealBatchRisesToTheEndAndTimeLeftFalls)
{
    // Three clips of 2, 4 and 2 s, each read at its own pace (-re), so the
    // batch takes about 8 s.
    const double lengths[] = {2, 4, 2};
    std::vector<std::string> clips;
    for (int i = 0; i < 3; ++i)
    {
        clips.push_back(tmp / ("clip" + std::to_string(i) + ".mp4"));
        MakeClip(clips.back(), lengths[i]);
    }
    BatchEstimator batch(std::vector<StepShape>(3));
    int clockCalls = 0;
    // Counts its calls, to show later that the panel kept reading without being told to.
    panel->Start(&batch, [&] {
        ++clockCalls;
        return SteadySeconds();
    });
    batch.Start(SteadySeconds());
    EXPECT_TRUE(panel->IsIndeterminate()) << "nothing known yet";

    std::vector<Sample> samples;
    const wxLongLong start = wxGetLocalTimeMillis();
    for (size_t step = 0; step < clips.size(); ++step)
    {
        panel->SetCurrentFile(step + 1, clips.size(), W(clips[step]).AfterLast('/'));
        const std::string name = "File " + std::to_string(step + 1) + " of 3: clip" + std::to_string(step) + ".mp4";
        // A name after the first waits for the next refresh, so a few refresh periods are allowed.
        EXPECT_TRUE(WaitFor([&] { return U(panel->GetFileText()) == name; }, 4 * ProgressPanel::kRefreshMs))
            << U(panel->GetFileText());
        batch.StepStarted(step, SteadySeconds());
        // Progress records on standard output, the banner on standard error.
        FfmpegCommand command = MakeConvertCommand(W(clips[step]), wxArrayString(), W(tmp / ("out" + std::to_string(step) + ".mp4")));
        wxArrayString arguments = WithProgressSwitches(command.Arguments(), 1, true);
        // Index 1 is just after the program name and so ahead of -i, where -re applies to the
        // input.
        arguments.insert(arguments.begin() + 1, "-re");
        wxArrayString argv = arguments;
        // These pointers reach into argv's strings, so argv must stay unchanged until wxExecute
        // has returned.
        std::vector<const wchar_t*> raw;
        for (const wxString& a : argv)
            raw.push_back(a.wc_str());
        raw.push_back(nullptr);
        // Ours to delete: its end is handled here, so wx leaves it alone.
        const std::unique_ptr<wxProcess> process(new wxProcess(wxPROCESS_REDIRECT));
        bool ended = false;
        process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent&) { ended = true; });
        ASSERT_GT(wxExecute(const_cast<wchar_t**>(raw.data()), wxEXEC_ASYNC, process.get()), 0);
        FfmpegProgressReader progress([&](const FfmpegProgress& record) {
            batch.StepProgress(step, record.outTime, SteadySeconds());
        });
        FfmpegDurationReader banner;
        // Both pipes are emptied while ffmpeg runs, since a full one would block it. Reading only
        // when something is available keeps this loop from blocking in turn.
        auto drain = [&] {
            char buffer[512];
            while (process->IsInputAvailable())
            {
                process->GetInputStream()->Read(buffer, sizeof buffer);
                // A read may bring fewer than 512 bytes, so only LastRead() of them count. A piece
                // can end in the middle of a line.
                progress.Feed(buffer, process->GetInputStream()->LastRead());
            }
            while (process->IsErrorAvailable())
            {
                process->GetErrorStream()->Read(buffer, sizeof buffer);
                banner.Feed(buffer, process->GetErrorStream()->LastRead());
            }
            // Below zero until the banner has given a duration; after that each drain sets the
            // same value again.
            if (banner.First() >= 0)
                batch.SetInputDuration(step, 0, banner.First());
        };
        wxLongLong lastSample = 0;
        // `ended` is set by an event handler, so it can change only while PumpEvents runs.
        while (!ended)
        {
            drain();
            PumpEvents(10);
            if (wxGetLocalTimeMillis() - lastSample >= 250)
            {
                lastSample = wxGetLocalTimeMillis();
                samples.push_back({panel->GetGaugeValue(), panel->GetTimeText()});
            }
            // Counted from the start of the batch, so the minute covers all three clips together.
            ASSERT_LT(wxGetLocalTimeMillis() - start, 60000);
        }
        // Fetches what ffmpeg wrote between the last drain and its end, the closing progress
        // record included.
        drain();
        EXPECT_TRUE(progress.Ended()) << step;
        EXPECT_NEAR(banner.First(), lengths[step], 0.1);
        batch.StepFinished(step, SteadySeconds());
    }
    const double seconds = (wxGetLocalTimeMillis() - start).ToDouble() / 1000;
    panel->Finish();
    EXPECT_EQ(panel->GetGaugeValue(), ProgressPanel::kGaugeRange);
    EXPECT_EQ(TimeLeft(panel->GetTimeText()), 0);
    // The panel read the estimator at least twice a second by itself.
    EXPECT_GE(clockCalls, static_cast<int>(seconds * 2));

    // The bar never went back and went through the middle; the time left,
    // once known, fell (give or take the estimate's wobble).
    int previous = 0, middle = 0, firstLeft = -1, lastLeft = -1;
    for (const Sample& sample : samples)
    {
        EXPECT_GE(sample.gauge, previous);
        previous = sample.gauge;
        // Of a range of 1000. At four samples a second over about 8 s, an even rise would put some
        // 13 of 32 here, so asking for 3 leaves room.
        if (sample.gauge > 300 && sample.gauge < 700)
            ++middle;
        const int left = TimeLeft(sample.time);
        // Passes over -1 and -2, the readings without a known time.
        if (left >= 0)
        {
            if (firstLeft < 0)
                firstLeft = left;
            lastLeft = left;
        }
    }
    EXPECT_GE(middle, 3);
    // Also fails if the time left was never known, as firstLeft is then still -1.
    EXPECT_GE(firstLeft, 3);
    EXPECT_LE(lastLeft, 1);
}

TEST_F(ProgressPanelTest, IndeterminateUntilADurationIsKnown)
{
    StepShape join;
    join.kind = StepShape::Join;
    join.inputs = 2;
    BatchEstimator batch({join});
    // A clock set by hand; the lambda holds it by reference, so assigning `now` moves the panel's
    // time.
    double now = 100;
    panel->Start(&batch, [&] { return now; });
    batch.Start(100);
    batch.StepStarted(0, 100);
    batch.StepProgress(0, 5, 101);
    now = 102;
    panel->ReadEstimator();
    EXPECT_TRUE(panel->IsIndeterminate());
    EXPECT_EQ(U(panel->GetTimeText()), "Elapsed 0:02   Time left unknown");
    batch.SetInputDuration(0, 0, 10);
    batch.SetInputDuration(0, 1, 10);
    now = 104;
    panel->ReadEstimator();
    EXPECT_FALSE(panel->IsIndeterminate());
    // 5 s done of 10 + 10 s is a quarter. It took 4 s (100 to 104), so the whole needs 16 s and 12
    // s are left.
    EXPECT_EQ(panel->GetGaugeValue(), 250);
    EXPECT_EQ(U(panel->GetTimeText()), "Elapsed 0:04   Time left 0:12   (25 %)");
    panel->SetCurrentFile(1, 1, "a & b.mp4");
    // wx labels take a single & as a mnemonic mark, so the panel has to keep it visible.
    EXPECT_EQ(U(panel->GetFileText()), "File 1 of 1: a & b.mp4");
    panel->Finish();
}

TEST_F(ProgressPanelTest, LaterNamesWaitForTheNextRefreshWhichShowsTheLatest)
{
    BatchEstimator batch(std::vector<StepShape>(4));
    panel->Start(&batch);
    panel->SetCurrentFile(1, 4, "a.mp4");
    EXPECT_EQ(U(panel->GetFileText()), "File 1 of 4: a.mp4") << "the first shows at once";
    panel->SetCurrentFile(2, 4, "b.mp4");
    panel->SetCurrentFile(3, 4, "c.mp4");
    // No events ran since the first name, so neither b nor c is drawn; c then replaces b, which is
    // not waited for.
    EXPECT_EQ(U(panel->GetFileText()), "File 1 of 4: a.mp4");
    EXPECT_TRUE(WaitFor([&] { return U(panel->GetFileText()) == "File 3 of 4: c.mp4"; },
                        4 * ProgressPanel::kRefreshMs));
    // After a quiet spell too: the name joins the next redraw of the bar.
    wxMilliSleep(ProgressPanel::kRefreshMs + 10);
    // The sleep ran no events, so a refresh is overdue by now. Even so the call itself draws
    // nothing.
    panel->SetCurrentFile(4, 4, "d.mp4");
    EXPECT_EQ(U(panel->GetFileText()), "File 3 of 4: c.mp4");
    EXPECT_TRUE(WaitFor([&] { return U(panel->GetFileText()) == "File 4 of 4: d.mp4"; },
                        4 * ProgressPanel::kRefreshMs));
    // The job's end shows the last at once.
    panel->SetCurrentFile(4, 4, "e.mp4");
    // No events are pumped before the check, so Finish() itself must draw the waiting name.
    panel->Finish();
    EXPECT_EQ(U(panel->GetFileText()), "File 4 of 4: e.mp4");
}

TEST_F(ProgressPanelTest, StopThenStoppingThenForce)
{
    BatchEstimator batch(std::vector<StepShape>(2));
    // One entry for each call of the handler: false asks for a stop, true forces it.
    std::vector<bool> requests;
    panel->SetStopHandler([&](bool force) { requests.push_back(force); });
    wxButton* stop = panel->GetStopButton();
    EXPECT_FALSE(stop->IsEnabled()) << "nothing to stop before a job";
    panel->Start(&batch);
    ASSERT_TRUE(stop->IsEnabled());
    EXPECT_EQ(stop->GetLabel(), "Stop");
    // Sent straight to the button, this event arrives even when the button is disabled, so the
    // panel itself has to ignore a third press.
    auto press = [&] {
        wxCommandEvent event(wxEVT_BUTTON, stop->GetId());
        event.SetEventObject(stop);
        stop->ProcessWindowEvent(event);
    };
    press();
    EXPECT_EQ(stop->GetLabel(), "Stopping...");
    EXPECT_TRUE(panel->IsStopping());
    EXPECT_TRUE(stop->IsEnabled()) << "a second press forces";
    press();
    EXPECT_FALSE(stop->IsEnabled());
    press();
    // Three presses, two requests.
    EXPECT_EQ(requests, (std::vector<bool>{false, true}));
    panel->Finish();
    // The next job starts afresh.
    panel->Start(&batch);
    // Start() has to undo the label, the disabled button and the stopping state left by the job
    // before.
    EXPECT_EQ(stop->GetLabel(), "Stop");
    EXPECT_FALSE(panel->IsStopping());
    panel->Finish();
}
}

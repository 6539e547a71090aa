// Try: the first file's command made into a sample of at most 5 seconds in
// a private temporary folder, handed to the desktop's player (a stand-in
// xdg-open first on PATH records what it is given), with ffmpeg's own
// reason shown when it fails. The real ffmpeg makes every sample.
#include "tests/ui/presettest.h"

#include "ui/mainwindow/sampletry.h"
#include "ui/widgets/inputlist.h"

#include <wx/tooltip.h>

#include <sys/stat.h>

namespace
{
class Try : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        // The player: records its arguments, one a line.
        bin = tmp / "bin";
        MakeFolder(bin);
        record = tmp / "player-called-with";
        WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part'\nmv '" + record +
                                         ".part' '" + record + "'\n");
        chmod((bin + "/xdg-open").c_str(), 0755);
        path.reset(new ScopedPath(bin + ":" + getenv("PATH")));
    }
    void TearDown() override
    {
        PresetWindowTest::TearDown();
        path.reset();
    }

    void Input(const std::string& name, double seconds)
    {
        MakeClip(in + "/" + name, seconds);
        inputs.push_back(in + "/" + name);
        SetInputs(inputs);
    }

    // Presses Try and waits until the trial has ended.
    void PressTry()
    {
        log->Clear();
        Click(frame->SwitchesGroup().TryButton());
        EXPECT_TRUE(WaitFor([this] { return !frame->CurrentTry() || !frame->CurrentTry()->IsRunning(); }, 60000));
        PumpEvents(50);
    }

    // The one file the player was given, once it has been called.
    std::string PlayerArgument()
    {
        WaitFor([this] { return FileExists(record); }, 5000);
        if (!FileExists(record))
            return "";
        std::string text = ReadFile(record);
        return text.substr(0, text.size() - 1);  // its line end
    }

    std::string bin, record;
    std::vector<std::string> inputs;
    std::unique_ptr<ScopedPath> path;
};

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
} // namespace

TEST_F(Try, MakesAFiveSecondSampleOutsideTheOutputFolderAndHandsItToThePlayer)
{
    Input("Holiday 1.mp4", 8.0);
    Input("Holiday 2.mp4", 1.0);
    Settings("_small.mp4", "-c:v mpeg4 -c:a aac");
    const std::vector<std::string> inputsBefore = ListTree(in);

    Click(frame->SwitchesGroup().TryButton());
    // It shows that it runs, and the button stops it.
    EXPECT_EQ(U(frame->SwitchesGroup().TryButton()->GetLabel()), "Stop tr&y");
    EXPECT_EQ(U(StatusText()), "Trying 5 seconds of Holiday 1.mp4...");
    ASSERT_TRUE(WaitFor([this] { return !frame->CurrentTry()->IsRunning(); }, 60000));

    const std::string sample = PlayerArgument();
    ASSERT_FALSE(sample.empty()) << U(StatusText());
    // One argument, the blank in its name included.
    EXPECT_EQ(sample.substr(sample.rfind('/') + 1), "Holiday 1_small.mp4");
    EXPECT_TRUE(StartsWith(sample, U(wxFileName::GetTempDir()) + "/quorvid-")) << sample;
    const double seconds = ProbeDuration(sample);
    EXPECT_GE(seconds, 4.5);
    EXPECT_LE(seconds, 5.1);
    EXPECT_EQ(U(StatusText()), "Sample Holiday 1_small.mp4 made and opened in your player.");
    EXPECT_EQ(U(frame->SwitchesGroup().TryButton()->GetLabel()), "Tr&y");
    // Nothing new in the output folder, nothing changed beside the inputs.
    EXPECT_TRUE(ListTree(out).empty());
    EXPECT_EQ(ListTree(in), inputsBefore);

    // The sample goes when the program ends.
    Restart();
    EXPECT_FALSE(FileExists(sample));
    EXPECT_FALSE(FileExists(sample.substr(0, sample.rfind('/'))));
}

TEST_F(Try, ASegmentIsTakenFromItsStartAndAJoinFromTheJoinedStart)
{
    Input("a.mp4", 8.0);
    Input("b.mp4", 4.0);
    Settings("_cut.mp4", "-c:v mpeg4 -c:a aac");
    struct Case
    {
        const char* what;
        const char* start;
        const char* end;
        double seconds;
    } cases[] = {
        {"a long segment is cut to 5 s", "00:00:02", "", 5.0},
        {"a short one keeps its length", "00:00:02", "00:00:03.5", 1.5},
        {"from 6.5 s, what is left", "6.5", "", 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        unlink(record.c_str());
        SetSegment(c.start, c.end);
        PressTry();
        const std::string sample = PlayerArgument();
        ASSERT_FALSE(sample.empty()) << U(StatusText());
        EXPECT_NEAR(ProbeDuration(sample), c.seconds, 0.15);
    }

    // A join: the first 5 s of the 12 s it would make.
    unlink(record.c_str());
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    frame->SwitchesGroup().OutputSpecText()->SetValue("joined.mp4");
    PressTry();
    const std::string joined = PlayerArgument();
    ASSERT_FALSE(joined.empty()) << U(StatusText());
    EXPECT_EQ(joined.substr(joined.rfind('/') + 1), "joined.mp4");
    EXPECT_NEAR(ProbeDuration(joined), 5.0, 0.15);
    EXPECT_TRUE(ListTree(out).empty());
}

TEST_F(Try, AFailureShowsFfmpegsOwnReasonAndCallsNoPlayer)
{
    Input("a.mp4", 2.0);
    Settings("_x.mp4", "-c:v nosuchcodec");
    PressTry();
    EXPECT_NE(U(StatusText()).find("Unknown encoder 'nosuchcodec'"), std::string::npos) << U(StatusText());
    EXPECT_TRUE(StartsWith(U(StatusText()), "Try failed: "));
    EXPECT_FALSE(FileExists(record));
    EXPECT_TRUE(ListTree(out).empty());
    // No message box: the reason is in the window.
    EXPECT_TRUE(log->Errors().empty());

    // Switches that cannot be split fail before ffmpeg, with the reason.
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-vf 'scale");
    PressTry();
    EXPECT_EQ(U(StatusText()), "Try failed: Error - The switches have a single quote (') that is not closed.");
}

TEST_F(Try, StopEndsTheTrialWithoutASample)
{
    Input("a.mp4", 8.0);
    // The realtime filter paces the run: it would take 5 s.
    Settings("_x.mp4", "-vf realtime -c:v mpeg4 -c:a aac");
    Click(frame->SwitchesGroup().TryButton());
    ASSERT_TRUE(frame->CurrentTry()->IsRunning());
    PumpEvents(300);
    const wxLongLong pressed = wxGetLocalTimeMillis();
    Click(frame->SwitchesGroup().TryButton());
    ASSERT_TRUE(WaitFor([this] { return !frame->CurrentTry()->IsRunning(); }, 10000));
    EXPECT_LT((wxGetLocalTimeMillis() - pressed).ToLong(), 3000);
    EXPECT_EQ(U(StatusText()), "Try stopped.");
    EXPECT_EQ(U(frame->SwitchesGroup().TryButton()->GetLabel()), "Tr&y");
    PumpEvents(200);
    EXPECT_FALSE(FileExists(record));
}

// Try samples the selected row (the first row when none is), so a broken
// first file does not stand in the way; its tooltip names the file.
TEST_F(Try, SamplesTheSelectedRowAndItsTooltipNamesIt)
{
    WriteFile(in + "/a broken.mp4", "not a video");
    inputs.push_back(in + "/a broken.mp4");
    Input("b good.mp4", 3.0);
    frame->InputFiles().ShowFiles();
    Settings("_small.mp4", "-c:v mpeg4 -c:a aac");
    auto tip = [this] { return U(frame->SwitchesGroup().TryButton()->GetToolTip()->GetTip()); };
    EXPECT_EQ(tip(), "Make a 5-second sample from a broken.mp4 and play it");

    InputFileList* list = frame->InputFiles().InputFilesList();
    list->SelectIndices({1});
    wxDataViewEvent selected(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->ProcessWindowEvent(selected);
    EXPECT_EQ(tip(), "Make a 5-second sample from b good.mp4 and play it");
    PressTry();
    const std::string sample = PlayerArgument();
    ASSERT_FALSE(sample.empty()) << U(StatusText());
    EXPECT_EQ(sample.substr(sample.rfind('/') + 1), "b good_small.mp4");
    EXPECT_NEAR(ProbeDuration(sample), 3.0, 0.15);
    EXPECT_EQ(U(StatusText()), "Sample b good_small.mp4 made and opened in your player.");

    // A join samples its joined start, whatever row is selected.
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    EXPECT_EQ(tip(), "Make a 5-second sample of the join and play it");
}

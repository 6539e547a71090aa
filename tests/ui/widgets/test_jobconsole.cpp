// The job's one console window: a section per run with the command as its
// heading, output and result; runs at the same time never mixed; shown
// without taking the focus, once the first run has started; redrawn at most
// ten times a second however much is printed; open after a failure, gone
// after success without laying out anything more.

#include "tests/ui/jobtest.h"

#include "ui/widgets/jobconsole.h"
#include "tests/support/windowmanager.h"

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<JobConsole*> Consoles()
{
    std::vector<JobConsole*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (JobConsole* console = dynamic_cast<JobConsole*>(window))
            if (!console->IsBeingDeleted())
                found.push_back(console);
    return found;
}

wxTextCtrl* ConsoleText(JobConsole* console)
{
    for (wxWindow* panel : console->GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
                return text;
    return nullptr;
}

void Feed(JobConsole* console, int id, const std::string& bytes, size_t piece = 97)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        console->AppendOutput(id, bytes.data() + at, std::min(piece, bytes.size() - at));
}

// Where `needle` is in `text`, or npos.
size_t At(const wxString& text, const std::string& needle)
{
    return U(text).find(needle);
}

class JobConsoleTest : public FrameTest
{
protected:
    void TearDown() override
    {
        for (JobConsole* console : Consoles())
            console->Destroy();
        PumpEvents();
        FrameTest::TearDown();
    }
};

TEST_F(JobConsoleTest, OneWindowForThreeRealRunsClosesWhenAllSucceeded)
{
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 1.0);
    JobConsole* console = new JobConsole(frame);
    wxWeakRef<JobConsole> alive(console);
    EXPECT_FALSE(console->IsShown()) << "shown only once a run begins";
    std::vector<std::string> lastLines;
    for (int i = 1; i <= 3; ++i)
    {
        const std::string out = tmp / ("out" + std::to_string(i) + ".mp4");
        const std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-i", clip, "-c:v", "mpeg4", "-y", out};
        std::string line;
        for (const std::string& a : argv)
            line += (line.empty() ? "" : " ") + a;
        console->BeginRun(i, W(line));
        const ProgramResult result = RunProgram(argv);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        Feed(console, i, result.output);
        console->EndRun(i, "Done.", false);
        PumpEvents(20);
        EXPECT_EQ(Consoles().size(), 1u) << "run " << i;
        EXPECT_TRUE(console->IsShown());
        // ffmpeg's last stats report, as rewritten in place.
        std::string tail = result.output;
        const size_t cr = tail.find_last_of('\r');
        lastLines.push_back(tail.substr(cr + 1, tail.find('\n', cr) - cr - 1));
    }
    console->Flush();
    const wxString shown = console->GetShownText();
    size_t previous = 0;
    for (int i = 1; i <= 3; ++i)
    {
        const size_t heading = At(shown, "$ ffmpeg -nostdin -i " + clip + " -c:v mpeg4 -y " + tmp / ("out" + std::to_string(i) + ".mp4") + "\n");
        ASSERT_NE(heading, std::string::npos) << i;
        EXPECT_GT(heading + 1, previous) << "runs in order";
        const size_t stats = U(shown).find(lastLines[i - 1], heading);
        EXPECT_NE(stats, std::string::npos) << lastLines[i - 1];
        const size_t done = U(shown).find("\nDone.\n", heading);
        EXPECT_NE(done, std::string::npos);
        previous = done;
    }
    // Never a CR in the view: progress lines were rewritten in place.
    EXPECT_EQ(shown.Find('\r'), wxNOT_FOUND);
    EXPECT_FALSE(ConsoleText(console)->HasFlag(wxTE_DONTWRAP)) << "long lines wrap";

    EXPECT_TRUE(console->JobEnded());
    PumpEvents(20);
    EXPECT_FALSE(alive) << "closed by itself after a job without failures";
    EXPECT_TRUE(Consoles().empty());
}

TEST_F(JobConsoleTest, StaysOpenAfterAFailureAndStopAsksWhileRunning)
{
    JobConsole* console = new JobConsole(nullptr);
    wxWeakRef<JobConsole> alive(console);
    int stops = 0;
    console->SetStopHandler([&] { ++stops; });
    console->BeginRun(7, "ffmpeg -i a.mp4 -vcodec nosuchcodec -y a_out.mp4");
    const ProgramResult result = RunProgram({"ffmpeg", "-nostdin", "-i", tmp / "missing.mp4", "-y", tmp / "x.mp4"});
    Feed(console, 7, result.output);

    // While the job runs, Stop, Ctrl+C and the close box ask to stop, and
    // the window stays.
    wxWindow* stop = console->FindWindow(wxID_STOP);
    ASSERT_NE(stop, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, wxID_STOP);
    press.SetEventObject(stop);
    stop->ProcessWindowEvent(press);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'C';
    key.m_controlDown = true;
    key.SetEventObject(console);
    console->ProcessWindowEvent(key);
    EXPECT_FALSE(console->Close());
    PumpEvents(20);
    EXPECT_EQ(stops, 3);
    ASSERT_TRUE(alive);

    console->EndRun(7, "missing.mp4: No such file or directory", true);
    // A later run that succeeds does not make the window close.
    console->BeginRun(8, "ffmpeg -nostdin -i /very/long/folder/name/that/goes/on/and/on/for/a/while/with/a/clip/whose/name/is/long.mp4 -vcodec libx264 -preset veryslow -y /out/put/folder/long_out.mp4");
    console->AppendOutput(8, "frame=  12 fps=0.0 q=0.0 size=       0kB time=00:00:00.40 bitrate=N/A speed=0.79x\rframe=  50 fps=0.0 q=-1.0 Lsize=      34kB time=00:00:01.96 bitrate= 142.0kbits/s speed=8.1x\n", 175);
    console->EndRun(8, "Done.", false);
    EXPECT_FALSE(console->JobEnded());
    PumpEvents(20);
    ASSERT_TRUE(alive) << "stays open so the reason can be read";
    EXPECT_TRUE(console->IsShown());
    EXPECT_FALSE(console->FindWindow(wxID_STOP)->IsShown());
    EXPECT_TRUE(console->FindWindow(wxID_CLOSE)->IsShown());
    const wxString shown = console->GetShownText();
    EXPECT_NE(At(shown, "No such file or directory\nmissing.mp4: No such file or directory\n\n$ ffmpeg -nostdin"),
              std::string::npos) << U(shown);
    EXPECT_TRUE(shown.EndsWith("long_out.mp4\nframe=  50 fps=0.0 q=-1.0 Lsize=      34kB time=00:00:01.96 bitrate= 142.0kbits/s speed=8.1x\nDone.\n\n"));
    // Now the close box closes it, without asking to stop.
    console->Close();
    PumpEvents(20);
    EXPECT_FALSE(alive);
    EXPECT_EQ(stops, 3);
}

TEST_F(JobConsoleTest, MappedAfterTheFirstRunBeganAndGivenNothingMoreWhenClosing)
{
    JobConsole* console = new JobConsole(frame);
    wxWeakRef<JobConsole> alive(console);
    console->BeginRun(1, "ffmpeg -loglevel debug");
    EXPECT_FALSE(console->IsShown()) << "the run's start does not wait for the window";
    PumpEvents(20);
    EXPECT_TRUE(console->IsShown());
    // More lines than one redraw shows while a run floods.
    std::string flood;
    for (int i = 0; i < 1000; ++i)
        flood += "[debug] line " + std::to_string(i) + "\n";
    Feed(console, 1, flood, 4096);
    EXPECT_TRUE(WaitFor([&] { return At(console->GetShownText(), "[debug] line 999\n") != std::string::npos; }, 1000));
    console->EndRun(1, "Done.", false);
    wxTextCtrl* text = ConsoleText(console);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(console->JobEnded());
    // Going: its view is emptied rather than filled with the run's kept
    // lines, so GTK has nothing left to lay out.
    EXPECT_TRUE(text->IsEmpty()) << text->GetLastPosition() << " characters left in it";
    PumpEvents(20);
    EXPECT_FALSE(alive);

    // A job that fails before the loop has shown the window shows it at
    // its end, with everything in it.
    console = new JobConsole(frame);
    alive = console;
    console->BeginRun(2, "ffmpeg -i missing.mp4");
    console->AppendOutput(2, "missing.mp4: No such file or directory\n", 39);
    console->EndRun(2, "missing.mp4: No such file or directory", true);
    EXPECT_FALSE(console->JobEnded());
    EXPECT_TRUE(console->IsShown());
    EXPECT_EQ(U(console->GetShownText()), "$ ffmpeg -i missing.mp4\nmissing.mp4: No such file or directory\n"
                                          "missing.mp4: No such file or directory\n\n");
    PumpEvents(20);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(console->IsShown());
}

TEST_F(JobConsoleTest, RunsAtTheSameTimeKeepTheirOwnSections)
{
    JobConsole* console = new JobConsole(frame);
    console->BeginRun(1, "ffmpeg one");
    console->BeginRun(2, "ffmpeg two");
    // Interleaved pieces, lines split across them.
    for (int i = 0; i < 30; ++i)
    {
        const std::string a = "one " + std::to_string(i) + "\n";
        const std::string b = "two " + std::to_string(i) + "\n";
        console->AppendOutput(1, a.data(), 3);
        console->AppendOutput(2, b.data(), 2);
        console->AppendOutput(1, a.data() + 3, a.size() - 3);
        console->AppendOutput(2, b.data() + 2, b.size() - 2);
        if (i % 7 == 0)
            console->Flush();  // sections updated in the middle of the view
        const std::string progress = "frame=" + std::to_string(i) + "\r";
        console->AppendOutput(1, progress.data(), progress.size());
    }
    console->EndRun(2, "Done.", false);
    console->BeginRun(3, "ffmpeg three");
    // A NUL or an escape byte in the output does not stop the view.
    console->AppendOutput(3, "th\0r\x1b" "e\n", 7);
    console->EndRun(1, "Done.", false);
    console->EndRun(3, "Done.", false);
    console->Flush();
    std::string expected = "$ ffmpeg one\n";
    for (int i = 0; i < 30; ++i)
        expected += "one " + std::to_string(i) + "\n";
    expected += "frame=29\nDone.\n\n$ ffmpeg two\n";
    for (int i = 0; i < 30; ++i)
        expected += "two " + std::to_string(i) + "\n";
    expected += "Done.\n\n$ ffmpeg three\nth\xef\xbf\xbdr\xef\xbf\xbd" "e\nDone.\n\n";
    EXPECT_EQ(U(console->GetShownText()), expected);
    // Output for a run that has ended or never began goes nowhere.
    console->AppendOutput(2, "late\n", 5);
    console->AppendOutput(9, "stray\n", 6);
    console->Flush();
    EXPECT_EQ(U(console->GetShownText()), expected);
}

TEST_F(JobConsoleTest, AChattyWriterIsShownAtMostTenTimesASecondAndStaysBounded)
{
    JobConsole* console = new JobConsole(frame);
    console->BeginRun(1, "ffmpeg -loglevel debug");
    console->Flush();
    const long before = console->GetViewUpdateCount();
    // Writes a burst every millisecond for two seconds, as a debug run does.
    long written = 0;
    const wxLongLong start = wxGetLocalTimeMillis();
    while (wxGetLocalTimeMillis() - start < 2000)
    {
        std::string burst;
        for (int i = 0; i < 20; ++i)
            burst += "[debug] line " + std::to_string(written++) + "\n";
        burst += "frame=" + std::to_string(written) + "\r";
        console->AppendOutput(1, burst.data(), burst.size());
        PumpEvents();
        wxMilliSleep(1);
    }
    const double seconds = (wxGetLocalTimeMillis() - start).ToDouble() / 1000;
    // The last text comes within a period, without a Flush.
    const std::string last = "frame=" + std::to_string(written);
    EXPECT_TRUE(WaitFor([&] { return U(console->GetShownText()).find(last) != std::string::npos; }, 1000));
    const long updates = console->GetViewUpdateCount() - before;
    EXPECT_GE(updates, 5);
    EXPECT_LE(updates, static_cast<long>(seconds * JobConsole::kUpdatesPerSecond) + 3) << written << " lines";
    // `count` debug lines after the heading, in order, the last `last`.
    auto expectDebugLines = [&](const wxArrayString& lines, size_t count, long last) {
        ASSERT_GE(lines.size(), count + 1);
        EXPECT_EQ(U(lines[0]), "$ ffmpeg -loglevel debug");
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(U(lines[1 + i]), "[debug] line " + std::to_string(last - static_cast<long>(count) + 1 +
                                                                         static_cast<long>(i)));
    };
    // While it floods, only its newest lines are laid out (those that came
    // after the last flooded redraw are added to them).
    wxArrayString lines = wxSplit(console->GetShownText(), '\n', '\0');
    EXPECT_GE(lines.size(), JobConsole::kMaxLinesPerUpdate + 2);
    EXPECT_LE(lines.size(), 2 * JobConsole::kMaxLinesPerUpdate + 2);
    EXPECT_EQ(U(lines.back()), "frame=" + std::to_string(written));
    expectDebugLines(lines, lines.size() - 2, written - 1);
    // Lines that come slowly afterwards follow them, a carriage return
    // still rewriting the line.
    console->AppendOutput(1, "slow 1\nslow 2\n", 14);
    EXPECT_TRUE(WaitFor([&] { return U(console->GetShownText()).find("slow 2\n") != std::string::npos; }, 1000));
    lines = wxSplit(console->GetShownText(), '\n', '\0');
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(U(lines[lines.size() - 4]), "[debug] line " + std::to_string(written - 1));
    EXPECT_EQ(U(lines[lines.size() - 3]), "slow 1");
    EXPECT_EQ(U(lines[lines.size() - 2]), "slow 2");
    EXPECT_EQ(U(lines.back()), "");
    // Flush() shows every kept line again, the newest at the end.
    console->AppendOutput(1, "slow 3", 6);
    console->Flush();
    lines = wxSplit(console->GetShownText(), '\n', '\0');
    ASSERT_EQ(lines.size(), JobConsole::kMaxLinesPerRun + 2);
    EXPECT_EQ(U(lines[JobConsole::kMaxLinesPerRun - 1]), "slow 1");
    EXPECT_EQ(U(lines.back()), "slow 3");
    expectDebugLines(lines, JobConsole::kMaxLinesPerRun - 2, written - 1);

    // Many runs: only the last ones are kept; the oldest finished ones go
    // first, a run still going stays.
    const int lastId = 1 + static_cast<int>(JobConsole::kMaxRuns) + 10;
    for (int id = 2; id <= lastId; ++id)
    {
        console->BeginRun(id, wxString::Format("ffmpeg run %d", id));
        console->AppendOutput(id, "x\n", 2);
        console->EndRun(id, "Done.", false);
        if (id % 9 == 0)
            console->Flush();
    }
    console->EndRun(1, "Done.", false);
    console->Flush();
    const wxString shown = console->GetShownText();
    EXPECT_EQ(shown.Freq('$'), static_cast<int>(JobConsole::kMaxRuns));
    EXPECT_TRUE(shown.StartsWith("$ ffmpeg -loglevel debug\n"));
    const int firstKept = lastId - static_cast<int>(JobConsole::kMaxRuns) + 2;
    EXPECT_EQ(At(shown, wxString::Format("$ ffmpeg run %d\n", firstKept - 1).utf8_string()), std::string::npos);
    EXPECT_NE(At(shown, wxString::Format("Done.\n\n$ ffmpeg run %d\nx\nDone.\n\n$ ffmpeg run %d\n", firstKept, firstKept + 1).utf8_string()), std::string::npos) << U(shown.Left(300));
    EXPECT_TRUE(shown.EndsWith(wxString::Format("$ ffmpeg run %d\nx\nDone.\n\n", lastId)));
}

TEST_F(JobConsoleTest, DoesNotTakeTheFocusAtEachRun)
{
    WindowManager wm;
    if (!wm.Running())
        GTEST_SKIP() << "openbox is not installed";
    frame->Raise();
    frame->SwitchesGroup().OutputSpecText()->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }, 3000)) << "the window manager gives the frame the focus";

    // As a check that the window manager hands the focus to a window shown
    // the ordinary way.
    wxFrame* ordinary = new wxFrame(nullptr, wxID_ANY, "ordinary");
    ordinary->Show();
    EXPECT_TRUE(WaitFor([&] { return ordinary->IsActive(); }, 3000)) << "window manager not at work";
    ordinary->Destroy();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }, 3000));
    frame->SwitchesGroup().OutputSpecText()->SetFocus();
    PumpEvents(100);

    JobConsole* console = new JobConsole(frame);
    for (int id = 1; id <= 3; ++id)
    {
        console->BeginRun(id, "ffmpeg");
        console->AppendOutput(id, "out\n", 4);
        PumpEvents(300);
        EXPECT_TRUE(console->IsShown());
        EXPECT_TRUE(frame->IsActive()) << "run " << id;
        EXPECT_FALSE(console->IsActive()) << "run " << id;
        console->EndRun(id, "Done.", false);
    }
    EXPECT_EQ(wxWindow::FindFocus(), frame->SwitchesGroup().OutputSpecText());
}
}

// The window left open after a failure is the failed file's: its section
// outlasts the runs that succeeded after it, and is in view at the end.
TEST_F(JobConsoleTest, KeptOpenAtTheFailedFilesSection)
{
    JobConsole* console = new JobConsole(nullptr);
    wxWeakRef<JobConsole> alive(console);
    const ProgramResult broken = RunProgram({"ffmpeg", "-nostdin", "-i", tmp / "missing.mp4", "-y", tmp / "x.mp4"});
    const int runs = int(JobConsole::kMaxRuns) + 10;
    for (int i = 0; i < runs; ++i)
    {
        console->BeginRun(i, wxString::Format("ffmpeg -i clip%d.mp4 -y clip%d_out.mp4", i, i));
        if (i == 2)
        {
            Feed(console, i, broken.output);
            console->EndRun(i, "missing.mp4: No such file or directory", true);
            continue;
        }
        console->AppendOutput(i, "frame=  50 fps=0.0\n", 19);
        console->EndRun(i, "Done.", false);
    }
    EXPECT_FALSE(console->JobEnded());
    PumpEvents(20);
    ASSERT_TRUE(alive);
    const wxString shown = console->GetShownText();
    const std::string failedHeading = "$ ffmpeg -i clip2.mp4 -y clip2_out.mp4\n";
    const size_t at = At(shown, failedHeading);
    ASSERT_NE(at, std::string::npos) << "the failed run's section was dropped";
    EXPECT_NE(At(shown, "missing.mp4: No such file or directory\n"), std::string::npos);
    // The sections of the last runs are there too, after it.
    EXPECT_NE(At(shown, wxString::Format("$ ffmpeg -i clip%d.mp4", runs - 1).utf8_string()), std::string::npos);
    EXPECT_EQ(At(shown, "$ ffmpeg -i clip0.mp4 "), std::string::npos);
    EXPECT_EQ(size_t(console->GetShownPosition()), wxString::FromUTF8(shown.utf8_string().substr(0, at)).length());
    console->Close();
    PumpEvents(20);
}

// The console window of a visible ffmpeg run: live output with the progress
// line updated in place, a bounded tail, and Stop, Ctrl+C and the close box
// interrupting the real ffmpeg, whose output stays a valid file.

#include "tests/gui/jobtest.h"

#include "app/consolewindow.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// The console window on screen, if any.
ConsoleWindow* FindConsole()
{
    // A window on which Destroy() was called stays in wxTopLevelWindows until idle time deletes
    // it, so hidden and dying consoles are passed over and count as gone.
    for (wxWindow* window : wxTopLevelWindows)
        if (ConsoleWindow* console = dynamic_cast<ConsoleWindow*>(window))
            if (console->IsShown() && !console->IsBeingDeleted())
                return console;
    return nullptr;
}

// Looks exactly two levels down, among the children of the console's direct children, and takes
// the first text control there. If the layout gains or loses a level this returns null, and the
// callers that use the result unchecked would crash.
wxTextCtrl* ConsoleText(ConsoleWindow* console)
{
    for (wxWindow* panel : console->GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
                return text;
    return nullptr;
}

// Calls `tick` every 50 ms, also from inside the nested loop of a run.
class Every : public wxTimer
{
public:
    // The timer starts repeating at once and stops when the object is destroyed. Ticks write to
    // the caller's locals by reference, so those locals must be declared before the Every object
    // and so outlive it.
    explicit Every(std::function<void()> tick) : m_tick(std::move(tick)) { Start(50); }
    void Notify() override { m_tick(); }

private:
    std::function<void()> m_tick;
};

std::vector<wxString> Lines(const wxString& text)
{
    // The null escape character turns off wxSplit's special treatment of backslashes, so a
    // backslash in the output cannot join two lines or vanish.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    return std::vector<wxString>(lines.begin(), lines.end());
}

class ConsoleTest : public ExecuteTest
{
protected:
    // The base class takes the output name first and the switches second, the reverse of the order
    // here. The check box is set on the control itself, after the base call.
    void Settings(const std::string& switches, bool hideConsole, const std::string& outputSpec = "_out.mp4")
    {
        ExecuteTest::Settings(outputSpec, switches);
        frame->m_hideConsoleCheck->SetValue(hideConsole);
    }

    void Execute()
    {
        ExecuteTest::Execute();
        // The console window goes at the next idle time.
        PumpEvents(50);
    }

    // Sends the real button event of the console's Stop button.
    static void PressStop(ConsoleWindow* console)
    {
        // The handler runs before ProcessWindowEvent returns, and neither the pointer nor the
        // focus matters. The assertion leaves only this function when the button is missing, not
        // the calling test.
        wxWindow* stop = console->FindWindow(wxID_STOP);
        ASSERT_NE(stop, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, wxID_STOP);
        event.SetEventObject(stop);
        stop->ProcessWindowEvent(event);
    }
};

// ffmpeg paces these switches in real time, so a 40 s clip takes 40 s.
const char* const kRealTime = "-vf realtime -af arealtime";

TEST(ConsoleView, ProgressLineIsUpdatedInPlace)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> chunks;
        wxString shown;
    };
    // A carriage return does not erase anything by itself: the line stays visible until the next
    // byte, then goes as a whole. In the second case "fr" therefore replaces all of "frame=22"
    // instead of giving "frame=22" with its first two letters rewritten. In the CR LF case the
    // return must not cost the line its text. In the last one, 0xE9 is not valid UTF-8 and is
    // shown as the Latin-1 letter.
    const Case cases[] = {
        {"progress then its last report", {"frame=1\rframe=2\rframe=3\n"}, "frame=3\n"},
        {"pieces split anywhere", {"head\nfra", "me=1\r", "frame=22\r", "fr"}, "head\nfr"},
        {"a pending report stays until overwritten", {"a\nframe=1\r"}, "a\nframe=1"},
        {"a message overwrites the report", {"frame=1\r[aac] Qavg\nframe=2\r"}, "[aac] Qavg\nframe=2"},
        {"CR LF ends a line", {"one\r\ntwo\r\n"}, "one\ntwo\n"},
        {"not UTF-8", {"caf\xe9\n"}, wxString::FromUTF8("caf\xc3\xa9\n")},
    };
    // Each case needs a new window, because a console carries its unfinished line from one
    // AppendOutput call to the next. Destroy() only queues the deletion; the PumpEvents after the
    // loop carries it out.
    for (const Case& c : cases)
    {
        ConsoleWindow* console = new ConsoleWindow("ffmpeg -i in.mp4 -y out.mp4");
        for (const std::string& chunk : c.chunks)
            console->AppendOutput(chunk.data(), chunk.size());
        EXPECT_EQ(U(console->GetShownText()), U(c.shown)) << c.what;
        console->Destroy();
    }
    PumpEvents();
}

TEST(ConsoleView, KeepsABoundedTailAndTheSelection)
{
    ConsoleWindow* console = new ConsoleWindow("ffmpeg");
    const size_t total = ConsoleWindow::kMaxLines + 250;
    std::string burst;
    for (size_t i = 0; i < total / 2; ++i)
        burst += "line " + std::to_string(i) + "\n";
    console->AppendOutput(burst.data(), burst.size());

    // A selection in the kept text survives further output.
    wxTextCtrl* text = ConsoleText(console);
    ASSERT_NE(text, nullptr);
    // The third line from the end of the first block: the later trimming at the top shifts its
    // position but must not remove it. The selection has to follow the text, not the old offsets.
    const wxString kept = "line " + std::to_string(total / 2 - 3);
    const long at = text->GetValue().Find(kept);
    ASSERT_NE(at, wxNOT_FOUND);
    text->SetSelection(at, at + kept.length());

    for (size_t i = total / 2; i < total; ++i)
    {
        const std::string line = "line " + std::to_string(i) + "\nframe=" + std::to_string(i) + "\r";
        console->AppendOutput(line.data(), line.size());
    }
    const std::vector<wxString> lines = Lines(console->GetShownText());
    ASSERT_EQ(lines.size(), ConsoleWindow::kMaxLines + 1);
    EXPECT_EQ(U(lines.front()), "line " + std::to_string(total - ConsoleWindow::kMaxLines));
    EXPECT_EQ(U(lines[lines.size() - 2]), "line " + std::to_string(total - 1));
    EXPECT_EQ(U(lines.back()), "frame=" + std::to_string(total - 1));
    EXPECT_EQ(U(text->GetStringSelection()), U(kept));

    // A line that never ends is broken rather than grown without limit.
    const std::string endless(3 * ConsoleWindow::kMaxLineBytes, 'x');
    console->AppendOutput(endless.data(), endless.size());
    for (const wxString& line : Lines(console->GetShownText()))
        EXPECT_LE(line.length(), ConsoleWindow::kMaxLineBytes);
    console->Destroy();
    PumpEvents();
}

TEST_F(ConsoleTest, RunShowsLiveOutputInItsOwnWindowThatClosesAtTheEnd)
{
    MakeClip(tmp / "a.mp4", 4);
    SetInputs({tmp / "a.mp4"});
    SetOutputFolder(tmp.path());
    Settings(kRealTime, false);

    wxString title;
    std::set<wxString> progress;
    int mostProgressLines = 0;
    int ticks = 0;
    // Flags that look for something forbidden start false and can only turn true, while alwaysBusy
    // starts true and can only turn false. One bad tick anywhere in the run is thus remembered to
    // the end.
    bool frameEverEnabled = false, consoleEverDisabled = false, alwaysBusy = true, fixedFont = false, readOnly = false;
    Every watch([&] {
        ConsoleWindow* console = FindConsole();
        if (!console)
            return;
        ++ticks;
        title = console->GetTitle();
        frameEverEnabled = frameEverEnabled || frame->IsEnabled();
        alwaysBusy = alwaysBusy && wxIsBusy();
        consoleEverDisabled = consoleEverDisabled || !console->IsEnabled() || !console->FindWindow(wxID_STOP)->IsEnabled();
        wxTextCtrl* text = ConsoleText(console);
        fixedFont = text->GetFont().IsFixedWidth();
        readOnly = !text->IsEditable();
        const wxString shown = console->GetShownText();
        // Counted afresh on every tick, and only the highest count is kept. The set beside it
        // grows only when a report's text differs from all earlier ones, so together they tell a
        // line that changes from lines that pile up.
        int lines = 0;
        for (const wxString& line : Lines(shown))
            if (line.StartsWith("frame="))
            {
                progress.insert(line);
                ++lines;
            }
        mostProgressLines = std::max(mostProgressLines, lines);
    });
    Execute();

    // File names are quoted and the switches are passed as typed. The output name is the input's
    // name without its extension, followed by "_out.mp4".
    EXPECT_EQ(U(title), "ffmpeg -i \"" + tmp / "a.mp4" + "\" " + kRealTime + " -y \"" + tmp / "a_out.mp4" + "\"");
    // Without a single tick, alwaysBusy and the two "ever" flags would still hold their starting
    // values and their checks would pass with nothing observed.
    ASSERT_GT(ticks, 0);
    // Only the console takes input while ffmpeg runs.
    EXPECT_FALSE(frameEverEnabled);
    EXPECT_FALSE(consoleEverDisabled);
    EXPECT_TRUE(alwaysBusy);
    EXPECT_TRUE(fixedFont);
    EXPECT_TRUE(readOnly);
    // The progress report changed many times but never took more than its one line.
    EXPECT_GE(progress.size(), 4u);
    EXPECT_EQ(mostProgressLines, 1);
    EXPECT_EQ(FindConsole(), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
    EXPECT_GT(ProbeDuration(tmp / "a_out.mp4"), 3.5);
}

// One way to interrupt a run. The callback gets the live console in the middle of the run, and
// summary is the text of the single message expected afterwards. Separate conversions report both
// files as cancelled, whereas a concatenation reports both as failed.
struct InterruptCase
{
    const char* how;
    bool concatenate;
    std::function<void(ConsoleWindow*)> interrupt;
    const char* summary;
};

TEST_F(ConsoleTest, StopCtrlCAndCloseInterruptFfmpeg)
{
    const InterruptCase cases[] = {
        {"Stop clicked", false,
         [](ConsoleWindow* console) {
             // A real click through the X server, while the main window is disabled.
             wxWindow* stop = console->FindWindow(wxID_STOP);
             console->Raise();
             wxUIActionSimulator sim;
             // Half the size added to the top left corner is the middle of the button. MouseClick
             // presses wherever the pointer is, so the move must come first.
             sim.MouseMove(stop->GetScreenRect().GetPosition() + stop->GetSize() / 2);
             sim.MouseClick();
         },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 2 files.  \n"},
        {"Ctrl+C typed", false,
         [](ConsoleWindow* console) {
             // Real key presses through the X server, into the console.
             console->Raise();
             wxUIActionSimulator sim;
             sim.MouseMove(console->GetScreenRect().GetPosition() + wxPoint(80, 80));
             console->SetFocus();
             sim.Char('c', wxMOD_CONTROL);
         },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 2 files.  \n"},
        // The close box reaches the window as Close(), as here.
        {"close box, concatenation", true, [](ConsoleWindow* console) { console->Close(); },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nFailed to process 2 files.  \n"},
    };
    // At real-time pace the first clip needs 40 s, so it cannot end by itself before the interrupt
    // at about 2 s.
    MakeClip(tmp / "a.mp4", 40);
    MakeClip(tmp / "b.mp4", 1);
    for (const InterruptCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        const std::string output = tmp / (c.concatenate ? "joined.mp4" : "a_out.mp4");
        // The first two cases write the same a_out.mp4. A file left by the earlier one would
        // satisfy the duration check even if this run wrote nothing.
        std::remove(output.c_str());
        SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
        SetOutputFolder(tmp.path());
        ChooseKind(c.concatenate ? frame->m_concatenateRadio : frame->m_individualRadio);
        Settings(kRealTime, false, c.concatenate ? "joined.mp4" : "_out.mp4");

        // Interrupt once ffmpeg has written a few progress reports.
        wxLongLong askedAt = 0;
        wxString shown;
        Every watch([&] {
            ConsoleWindow* console = FindConsole();
            if (console)
                shown = console->GetShownText();
            // The text can first contain this on a tick that has just read it from a console, so
            // the pointer passed on is not null. The match covers reports from 2.00 to 2.99 s.
            if (askedAt == 0 && shown.Contains("time=00:00:02"))
            {
                askedAt = wxGetLocalTimeMillis();
                c.interrupt(console);
            }
        });
        Execute();
        const wxLongLong endedAt = wxGetLocalTimeMillis();

        ASSERT_NE(askedAt, 0) << U(shown) << U(StatusText()) << (log->Errors().empty() ? "" : U(log->Errors()[0]));
        // SIGINT did it: the harder signals would come only after 5 s.
        EXPECT_LT((endedAt - askedAt).ToLong(), 4000);
        EXPECT_EQ(FindConsole(), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.summary});
        EXPECT_EQ(U(StatusText()), "Execution terminated.");
        // ffmpeg finished the file it was writing.
        const double duration = ProbeDuration(output);
        // Interrupted after about 2 s of a 40 s clip: more than 1 s shows that a readable file was
        // left, less than 20 s that the conversion did not run to its end.
        EXPECT_GT(duration, 1.0);
        EXPECT_LT(duration, 20.0);
        EXPECT_FALSE(FileExists(tmp / "b_out.mp4"));
    }
}

// Stand-ins for an ffmpeg that does not end when asked: the real one always does.
TEST_F(ConsoleTest, AnFfmpegThatIgnoresTheInterruptIsEndedHarder)
{
    // The signals named in ignored go into the script's trap command, and presses is how often
    // Stop is pressed, one press per tick.
    struct Case
    {
        const char* what;
        const char* ignored;
        int presses;
    };
    const Case cases[] = {
        {"ignores SIGINT: ended with SIGTERM some seconds later", "INT", 1},
        {"ignores SIGINT and SIGTERM: a second Stop, then SIGKILL", "INT TERM", 2},
    };
    MakeClip(tmp / "a.mp4", 1);
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string pidFile = tmp / "pid";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The order of the script matters: the signals are ignored first, then the process id is
        // written, and only then does "started" appear. Whoever sees that word can count on both
        // earlier steps.
        WriteFile(bin + "/ffmpeg", std::string("#!/bin/sh\ntrap '' ") + c.ignored + "\necho $$ > '" + pidFile +
                                       "'\necho started\nwhile :; do sleep 0.2; done\n");
        chmod((bin + "/ffmpeg").c_str(), 0755);
        // Copied into a string because setenv may invalidate the pointer from getenv. With bin in
        // front, a search of PATH finds the script before the real ffmpeg; the old value is put
        // back after each run.
        const std::string oldPath = getenv("PATH");
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        SetInputs({tmp / "a.mp4"});
        SetOutputFolder(tmp.path());
        Settings("-c copy", false);

        int pressed = 0;
        wxLongLong firstAt = 0;
        bool gaveUp = false;
        Every watch([&] {
            ConsoleWindow* console = FindConsole();
            // Before "started" shows, the trap may not be set, and the signal would simply end the
            // script.
            if (console && pressed < c.presses && console->GetShownText().Contains("started"))
            {
                ++pressed;
                if (firstAt == 0)
                    firstAt = wxGetLocalTimeMillis();
                PressStop(console);
            }
            // Never hang the suite if the escalation is broken.
            if (firstAt != 0 && !gaveUp && wxGetLocalTimeMillis() - firstAt > 30000)
            {
                // After 30 s the script is killed directly so that Execute can return; the flag
                // then makes the test fail below.
                gaveUp = true;
                kill(std::atoi(ReadFile(pidFile).c_str()), SIGKILL);
            }
        });
        Execute();
        setenv("PATH", oldPath.c_str(), 1);

        EXPECT_EQ(pressed, c.presses);
        EXPECT_FALSE(gaveUp);
        EXPECT_EQ(FindConsole(), nullptr);
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 1 file.  \n"});
    }
}

TEST_F(ConsoleTest, WithConsolesHiddenNoWindowAppears)
{
    MakeClip(tmp / "a.mp4", 2);
    SetInputs({tmp / "a.mp4"});
    SetOutputFolder(tmp.path());
    Settings(kRealTime, true);

    bool sawConsole = false, frameDisabled = false;
    // Counts hidden windows as well, so a console that was created but never shown would be
    // noticed. The count is at least one, for the main window, while mostWindows starts at zero;
    // equality therefore also proves that the watch ticked.
    const size_t windowsBefore = wxTopLevelWindows.size();
    size_t mostWindows = 0;
    Every watch([&] {
        sawConsole = sawConsole || FindConsole() != nullptr;
        mostWindows = std::max(mostWindows, wxTopLevelWindows.size());
        frameDisabled = frameDisabled || !frame->IsEnabled();
    });
    Execute();

    EXPECT_FALSE(sawConsole);
    EXPECT_EQ(mostWindows, windowsBefore);
    EXPECT_TRUE(frameDisabled);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
}
}

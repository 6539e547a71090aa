// The job's console window through Execute: one window for all runs with
// each run's live output and the progress line updated in place; Stop,
// Ctrl+C and the close box (and the main window's Stop) interrupt the real
// ffmpeg, whose unfinished file is discarded.

#include "tests/ui/jobtest.h"

#include "ui/widgets/jobconsole.h"
#include "ui/widgets/progresspanel.h"

#include <wx/app.h>
#include <wx/button.h>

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
JobConsole* FindConsole()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (JobConsole* console = dynamic_cast<JobConsole*>(window))
            if (console->IsShown() && !console->IsBeingDeleted())
                return console;
    return nullptr;
}

wxTextCtrl* ConsoleText(JobConsole* console)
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
    explicit Every(std::function<void()> tick) : m_tick(std::move(tick)) { Start(50); }
    void Notify() override { m_tick(); }

private:
    std::function<void()> m_tick;
};

std::vector<wxString> Lines(const wxString& text)
{
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    return std::vector<wxString>(lines.begin(), lines.end());
}

class ConsoleTest : public ExecuteTest
{
protected:
    void Settings(const std::string& switches, bool hideConsole, const std::string& outputSpec = "_out.mp4")
    {
        ExecuteTest::Settings(outputSpec, switches);
        frame->Execution().HideConsoleCheck()->SetValue(hideConsole);
    }

    void Execute()
    {
        ExecuteTest::Execute();
        // The console window goes at the next idle time.
        PumpEvents(50);
    }

    // Sends the real button event of the console's Stop button.
    static void PressStop(JobConsole* console)
    {
        wxWindow* stop = console->FindWindow(wxID_STOP);
        ASSERT_NE(stop, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, wxID_STOP);
        event.SetEventObject(stop);
        stop->ProcessWindowEvent(event);
    }
};

// ffmpeg paces these switches in real time, so a 40 s clip takes 40 s.
const char* const kRealTime = "-vf realtime -af arealtime";

TEST_F(ConsoleTest, OneWindowForAThreeFileJobShowsEachRunLiveAndClosesAtTheEnd)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        MakeClip(tmp / name, 2);
    SetInputs({tmp / "a.mp4", tmp / "b.mp4", tmp / "c.mp4"});
    SetOutputFolder(tmp.path());
    Settings(kRealTime, false);

    std::set<JobConsole*> consoles;
    std::set<wxString> progress;
    int mostProgressLines = 0;
    int ticks = 0;
    bool settingsEverEnabled = false, frameEverDisabled = false, consoleEverDisabled = false,
         stopEverDisabled = false, alwaysBusy = true, fixedFont = false, readOnly = false;
    wxString shown;
    Every watch([&] {
        JobConsole* console = FindConsole();
        if (!console)
            return;
        ++ticks;
        consoles.insert(console);
        settingsEverEnabled = settingsEverEnabled || frame->SettingsArea()->IsEnabled();
        frameEverDisabled = frameEverDisabled || !frame->IsEnabled();
        ProgressPanel* panel = frame->GetProgressPanel();
        stopEverDisabled = stopEverDisabled || !panel || !panel->GetStopButton()->IsThisEnabled() ||
                           !panel->IsShown();
        alwaysBusy = alwaysBusy && wxIsBusy();
        consoleEverDisabled = consoleEverDisabled || !console->IsEnabled() || !console->FindWindow(wxID_STOP)->IsEnabled();
        wxTextCtrl* text = ConsoleText(console);
        fixedFont = text->GetFont().IsFixedWidth();
        readOnly = !text->IsEditable();
        shown = console->GetShownText();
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

    ASSERT_GT(ticks, 0);
    EXPECT_EQ(consoles.size(), 1u);
    // Each run has its section, headed by the command as a script would say it.
    for (const char* name : {"a", "b", "c"})
    {
        const std::string heading = "$ ffmpeg -i \"" + tmp / name + ".mp4\" " + kRealTime + " -y \"" + tmp / name +
                                    "_out.mp4\"";
        EXPECT_NE(U(shown).find(heading), std::string::npos) << heading << "\n" << U(shown);
    }
    // The settings wait; the window itself, its Stop and the console stay usable.
    EXPECT_FALSE(settingsEverEnabled);
    EXPECT_FALSE(frameEverDisabled);
    EXPECT_FALSE(stopEverDisabled);
    EXPECT_FALSE(consoleEverDisabled);
    EXPECT_TRUE(alwaysBusy);
    EXPECT_TRUE(fixedFont);
    EXPECT_TRUE(readOnly);
    // The progress report changed many times but never took more than one
    // line per run.
    EXPECT_GE(progress.size(), 4u);
    EXPECT_LE(mostProgressLines, 3);
    EXPECT_EQ(FindConsole(), nullptr);
    EXPECT_TRUE(frame->SettingsArea()->IsEnabled());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"});
    for (const char* name : {"a", "b", "c"})
        EXPECT_GT(ProbeDuration(tmp / name + "_out.mp4"), 1.5) << name;
    EXPECT_EQ(ListFolder(tmp.path()).size(), 6u);
}

struct InterruptCase
{
    const char* how;
    bool concatenate;
    std::function<void(JobConsole*)> interrupt;
    const char* summary;
};

TEST_F(ConsoleTest, StopCtrlCAndCloseInterruptFfmpeg)
{
    const InterruptCase cases[] = {
        {"console's Stop clicked", false,
         [](JobConsole* console) {
             // A real click through the X server, while the main window is disabled.
             wxWindow* stop = console->FindWindow(wxID_STOP);
             console->Raise();
             wxUIActionSimulator sim;
             sim.MouseMove(stop->GetScreenRect().GetPosition() + stop->GetSize() / 2);
             sim.MouseClick();
         },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 2 files.  \n"},
        {"Ctrl+C typed", false,
         [](JobConsole* console) {
             // Real key presses through the X server, into the console.
             console->Raise();
             wxUIActionSimulator sim;
             sim.MouseMove(console->GetScreenRect().GetPosition() + wxPoint(80, 80));
             console->SetFocus();
             sim.Char('c', wxMOD_CONTROL);
         },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 2 files.  \n"},
        // The close box reaches the window as Close(), as here.
        {"close box, concatenation", true, [](JobConsole* console) { console->Close(); },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nFailed to process 2 files.  \n"},
        {"the main window's Stop", false,
         [](JobConsole*) {
             // A real click through the X server on the progress panel.
             MainFrame* main = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
             wxWindow* stop = main->GetProgressPanel()->GetStopButton();
             main->Raise();
             wxUIActionSimulator sim;
             sim.MouseMove(stop->GetScreenRect().GetPosition() + stop->GetSize() / 2);
             sim.MouseClick();
         },
         "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 2 files.  \n"},
    };
    MakeClip(tmp / "a.mp4", 40);
    MakeClip(tmp / "b.mp4", 1);
    for (const InterruptCase& c : cases)
    {
        SCOPED_TRACE(c.how);
        const std::string output = tmp / (c.concatenate ? "joined.mp4" : "a_out.mp4");
        std::remove(output.c_str());
        SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
        SetOutputFolder(tmp.path());
        ChooseKind(c.concatenate ? frame->KindGroup().ConcatenateRadio() : frame->KindGroup().IndividualRadio());
        Settings(kRealTime, false, c.concatenate ? "joined.mp4" : "_out.mp4");

        // Interrupt once ffmpeg has written a few progress reports.
        wxLongLong askedAt = 0;
        wxString shown;
        Every watch([&] {
            JobConsole* console = FindConsole();
            if (console)
                shown = console->GetShownText();
            if (askedAt == 0 && shown.Contains("time=00:00:02"))
            {
                askedAt = wxGetLocalTimeMillis();
                c.interrupt(console);
            }
        });
        Execute();
        const wxLongLong endedAt = wxGetLocalTimeMillis();

        ASSERT_NE(askedAt, 0) << U(shown) << U(StatusText()) << (log->Errors().empty() ? "" : U(log->Errors()[0]));
        // SIGINT did it: the harder signals would come only after 30 s.
        EXPECT_LT((endedAt - askedAt).ToLong(), 4000);
        EXPECT_EQ(FindConsole(), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.summary});
        EXPECT_EQ(U(StatusText()), "Execution terminated.");
        // The stopped file is discarded, its temporary name too.
        EXPECT_FALSE(FileExists(output));
        EXPECT_FALSE(FileExists(tmp / "b_out.mp4"));
        for (const std::string& name : ListFolder(tmp.path()))
            EXPECT_NE(name[0], '.') << name;
    }
}

// Stand-ins for an ffmpeg that does not end when asked: the real one always does.
TEST_F(ConsoleTest, AnFfmpegThatIgnoresTheInterruptIsEndedHarder)
{
    struct Case
    {
        const char* what;
        const char* ignored;
        bool mainWindow;  // the progress panel's Stop, else the console's
    };
    // The first Stop waits (30 s at least) for ffmpeg to finish its file; a
    // second one forces the end.
    const Case cases[] = {
        {"ignores SIGINT: the console's second Stop ends it with SIGTERM", "INT", false},
        {"ignores SIGINT and SIGTERM: the main window's second Stop, then SIGKILL", "INT TERM", true},
    };
    const int presses = 2;
    MakeClip(tmp / "a.mp4", 1);
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string pidFile = tmp / "pid";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(bin + "/ffmpeg", std::string("#!/bin/sh\ntrap '' ") + c.ignored + "\necho $$ > '" + pidFile +
                                       "'\necho started\nwhile :; do sleep 0.2; done\n");
        chmod((bin + "/ffmpeg").c_str(), 0755);
        const std::string oldPath = getenv("PATH");
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
        SetInputs({tmp / "a.mp4"});
        SetOutputFolder(tmp.path());
        Settings("-c copy", false);

        int pressed = 0;
        wxLongLong firstAt = 0;
        bool gaveUp = false;
        Every watch([&] {
            JobConsole* console = FindConsole();
            if (console && pressed < presses && console->GetShownText().Contains("started"))
            {
                ++pressed;
                if (firstAt == 0)
                    firstAt = wxGetLocalTimeMillis();
                if (c.mainWindow)
                {
                    ProgressPanel* panel = frame->GetProgressPanel();
                    panel->PressStop();
                    EXPECT_EQ(U(panel->GetStopButton()->GetLabel()), "Stopping...");
                }
                else
                {
                    PressStop(console);
                }
            }
            // Never hang the suite if the escalation is broken.
            if (firstAt != 0 && !gaveUp && wxGetLocalTimeMillis() - firstAt > 30000)
            {
                gaveUp = true;
                kill(std::atoi(ReadFile(pidFile).c_str()), SIGKILL);
            }
        });
        Execute();
        setenv("PATH", oldPath.c_str(), 1);

        EXPECT_EQ(pressed, presses);
        EXPECT_FALSE(gaveUp);
        EXPECT_LT((wxGetLocalTimeMillis() - firstAt).ToLong(), 10000);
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

    bool sawConsole = false, settingsDisabled = false, frameDisabled = false, stopUsable = false;
    const size_t windowsBefore = wxTopLevelWindows.size();
    size_t mostWindows = 0;
    Every watch([&] {
        sawConsole = sawConsole || FindConsole() != nullptr;
        mostWindows = std::max(mostWindows, wxTopLevelWindows.size());
        settingsDisabled = settingsDisabled || !frame->SettingsArea()->IsEnabled();
        frameDisabled = frameDisabled || !frame->IsEnabled();
        ProgressPanel* panel = frame->GetProgressPanel();
        stopUsable = stopUsable || (panel && panel->IsShown() && panel->GetStopButton()->IsEnabled());
    });
    Execute();

    EXPECT_FALSE(sawConsole);
    EXPECT_EQ(mostWindows, windowsBefore);
    EXPECT_TRUE(settingsDisabled);
    EXPECT_FALSE(frameDisabled);
    EXPECT_TRUE(stopUsable);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
}
}

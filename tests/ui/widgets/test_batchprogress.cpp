// What an Execute shows and leaves behind, through the main window with the
// real ffmpeg: the batch's progress and time left, each failed file with
// ffmpeg's own words, the notification for each outcome, a join missing an
// input reported as failed, and outputs written under a hidden temporary
// name that replaces an older file only on success.

#include "tests/ui/jobtest.h"

#include "ui/widgets/inputlist.h"
#include "ui/widgets/progresspanel.h"
#include "tests/support/overwriteexpect.h"
#include "tests/support/notificationwatch.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// ffmpeg paces these switches in real time, so a 2 s clip takes 2 s.
const char* const kRealTime = "-vf realtime -af arealtime";

class Every : public wxTimer
{
public:
    explicit Every(std::function<void()> tick) : m_tick(std::move(tick)) { Start(50); }
    void Notify() override { m_tick(); }

private:
    std::function<void()> m_tick;
};

// The ffmpeg this process started, or 0.
pid_t RunningFfmpeg()
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    pid_t found = 0;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        // Read without streams: a process that ends mid-read makes the read
        // fail with ESRCH, which a stream turns into an exception.
        const int fd = open((std::string("/proc/") + entry->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        close(fd);
        if (got <= 0)
            continue;
        const std::string text(buffer, static_cast<size_t>(got));
        const size_t close = text.rfind(')');
        if (close == std::string::npos || text.find("(ffmpeg)") == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid() && state != 'Z')
            found = pid;
    }
    closedir(proc);
    return found;
}

// "Time left 1:05" (or "1:02:05") in the panel's text, in seconds; -1 when
// unknown.
long long TimeLeft(const wxString& text)
{
    const int at = text.Find("Time left ");
    if (at == wxNOT_FOUND)
        return -1;
    const wxString span = text.Mid(at + 10).BeforeFirst(' ');
    if (!span.Contains(":"))
        return -1;
    long long seconds = 0;
    for (const wxString& field : wxSplit(span, ':'))
    {
        long long value = 0;
        if (!field.ToLongLong(&value) || value < 0)
            return -1;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

std::vector<std::string> HiddenFiles(const std::string& folder)
{
    std::vector<std::string> hidden;
    for (const std::string& name : ListFolder(folder))
        if (name[0] == '.')
            hidden.push_back(name);
    return hidden;
}

class BatchTest : public ExecuteTest
{
protected:
    void MakeInputs(const std::vector<std::string>& names, double seconds)
    {
        for (const std::string& name : names)
        {
            MakeClip(tmp / name, seconds);
            paths.push_back(tmp / name);
        }
        MakeFolder(tmp / "out");
        SetInputs(paths);
        SetOutputFolder(tmp / "out");
    }

    std::string Out(const std::string& name) { return tmp / "out/" + name; }

    std::vector<std::string> paths;
};

TEST_F(BatchTest, TheBarRisesToTheEndAndTheTimeLeftFallsOverARealThreeFileJob)
{
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"}, 3);
    Settings("_out.mp4", kRealTime);

    std::vector<int> gauge;
    std::vector<int> left;
    std::set<std::string> files;
    bool indeterminate = false;
    const wxLongLong started = wxGetLocalTimeMillis();
    Every watch([&] {
        ProgressPanel* panel = frame->GetProgressPanel();
        if (!panel || !panel->IsRunning())
            return;
        if (gauge.empty() || gauge.back() != panel->GetGaugeValue())
            gauge.push_back(panel->GetGaugeValue());
        const int seconds = TimeLeft(panel->GetTimeText());
        if (seconds >= 0)
            left.push_back(seconds);
        files.insert(U(panel->GetFileText()));
        // Until the first banner nothing is known: the bar may pulse then.
        indeterminate = indeterminate || (panel->IsIndeterminate() && gauge.back() > 0);
    });
    Execute();
    const double ran = (wxGetLocalTimeMillis() - started).ToDouble() / 1000;

    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"});
    EXPECT_EQ(files, (std::set<std::string>{"File 1 of 3: a.mp4", "File 2 of 3: b.mp4", "File 3 of 3: c.mp4"}));
    // The banners gave every duration: once moving, the bar never guessed.
    EXPECT_FALSE(indeterminate);
    ASSERT_GE(gauge.size(), 2u);
    for (size_t i = 1; i < gauge.size(); ++i)
        EXPECT_GE(gauge[i], gauge[i - 1]) << "the bar went back at " << i;
    // It moved all along (ffmpeg reports twice a second), through the
    // middle, and ended full.
    EXPECT_GE(gauge.size(), static_cast<size_t>(ran));
    EXPECT_TRUE(std::any_of(gauge.begin(), gauge.end(), [](int v) { return v > 300 && v < 700; }));
    EXPECT_EQ(frame->GetProgressPanel()->GetGaugeValue(), ProgressPanel::kGaugeRange);
    ASSERT_GE(left.size(), 4u);
    EXPECT_GE(left.front(), 4);
    EXPECT_LE(left.back(), 1);
    // Falling: the estimate comes from the pace so far, so its first
    // readings move about (and each ffmpeg's start-up slows the pace a
    // little); after that it only falls, and the last third is below the
    // first.
    const size_t third = left.size() / 3;
    for (size_t i = third + 1; i < left.size(); ++i)
        EXPECT_LE(left[i], left[i - 1] + 2) << i;
    EXPECT_LT(*std::max_element(left.end() - third, left.end()), *std::min_element(left.begin(), left.begin() + third));
    // The panel goes once the job is over, and the settings come back.
    PumpEvents(50);
    EXPECT_FALSE(frame->GetProgressPanel()->IsShown());
    EXPECT_TRUE(frame->SettingsArea()->IsEnabled());
}

// A header claiming ages (broken or wrapped timestamps) tells no length: the
// list shows none for that file, it weighs as much as the file whose length
// is known, and until it is done the time left is "unknown", not a thousand
// hours.
TEST_F(BatchTest, AHeaderClaimingAgesLeavesTheTimesBelievable)
{
    MakeClipClaimingAges(tmp / "ages.mp4", 2);
    MakeClip(tmp / "plain.mp4", 2);
    MakeFolder(tmp / "out");
    SetOutputFolder(tmp / "out");
    Settings("_out.mp4", kRealTime);
    wxArrayString dropped;
    dropped.push_back(W(tmp / "ages.mp4"));
    dropped.push_back(W(tmp / "plain.mp4"));
    ASSERT_TRUE(frame->AddDroppedNames(dropped));
    InputFileList* list = frame->InputFiles().InputFilesList();
    ASSERT_TRUE(WaitFor([&] {
        return list->DurationsSettled() && list->CellText(1, InputFileList::DurationColumn) == "0:02";
    }));
    EXPECT_EQ(list->CellText(0, InputFileList::NameColumn), "ages.mp4");
    EXPECT_EQ(list->CellText(0, InputFileList::DurationColumn), "");

    std::vector<int> gauge;
    long long longestLeft = -1;
    wxString lastDuringAges;
    Every watch([&] {
        ProgressPanel* panel = frame->GetProgressPanel();
        if (!panel || !panel->IsRunning())
            return;
        gauge.push_back(panel->GetGaugeValue());
        longestLeft = std::max(longestLeft, TimeLeft(panel->GetTimeText()));
        // Still on the first file: the bar has not moved yet.
        if (U(panel->GetFileText()) == "File 1 of 2: ages.mp4" && panel->GetGaugeValue() == 0)
            lastDuringAges = panel->GetTimeText();
    });
    Execute();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 2 files.\n"});
    // Two seconds into it the pace is known, the length still is not.
    EXPECT_TRUE(lastDuringAges.Contains("Time left unknown")) << U(lastDuringAges);
    EXPECT_LE(longestLeft, 60) << "a time left of ages was shown";
    // Half the batch once the first file is done, not all of it.
    EXPECT_TRUE(std::any_of(gauge.begin(), gauge.end(), [](int v) { return v >= 300 && v <= 700; }));
    EXPECT_EQ(frame->GetProgressPanel()->GetGaugeValue(), ProgressPanel::kGaugeRange);
}

TEST_F(BatchTest, AFailingJobNamesEachFileAndFfmpegsErrorLine)
{
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"}, 1);
    Settings("_out.mp4", "-vcodec nosuchcodec");
    NotificationWatch notifications;
    ASSERT_TRUE(notifications.IsOk());
    Execute();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution failed.\n\nSuccessfully processed 0 files.\n"
                                                   "Failed to process 3 files.  \n\n"
                                                   "a.mp4: Unknown encoder 'nosuchcodec'\n"
                                                   "b.mp4: Unknown encoder 'nosuchcodec'\n"
                                                   "c.mp4: Unknown encoder 'nosuchcodec'\n"});
    EXPECT_EQ(U(StatusText()), "Execution failed.");
    EXPECT_TRUE(ListFolder(tmp / "out").empty());
    EXPECT_TRUE(WaitFor([&] { return notifications.Seen("Execution failed."); }));
}

TEST_F(BatchTest, ALongListOfFailuresGoesToTheDetails)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 7; ++i)
        names.push_back("clip" + std::to_string(i) + ".mp4");
    MakeInputs(names, 0.2);
    Settings("_out.mp4", "-vcodec nosuchcodec");
    Execute();

    // Each failure is a line of the log dialog's details; the message, shown
    // last, holds the first five.
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 8u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(messages[i], names[i] + ": Unknown encoder 'nosuchcodec'");
    EXPECT_NE(messages.back().find("clip5.mp4: Unknown encoder 'nosuchcodec'\n... and 2 more (see details)."),
              std::string::npos)
        << messages.back();
    EXPECT_EQ(messages.back().find("clip6.mp4"), std::string::npos);
}

TEST_F(BatchTest, TheNotificationSaysWhatHappened)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> inputs;  // "bad": a file ffmpeg cannot read
        const char* switches;
        bool stop;
        const char* notification;
    };
    const Case cases[] = {
        {"all done", {"a.mp4", "b.mp4"}, "-c copy", false, "Execution complete."},
        {"some failed", {"a.mp4", "bad.mp4", "b.mp4"}, "-c copy", false, "Execution complete: 1 of 3 files failed."},
        {"all failed", {"a.mp4", "b.mp4"}, "-vcodec nosuchcodec", false, "Execution failed."},
        {"refused switches", {"a.mp4"}, "-vf 'scale", false, "Execution failed."},
        {"stopped", {"a.mp4", "b.mp4"}, kRealTime, true, "Execution terminated."},
    };
    MakeClip(tmp / "a.mp4", 3);
    MakeClip(tmp / "b.mp4", 3);
    WriteFile(tmp / "bad.mp4", "not a video");
    MakeFolder(tmp / "out");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& name : ListFolder(tmp / "out"))
            unlink((tmp / "out/" + name).c_str());
        std::vector<std::string> inputs;
        for (const std::string& name : c.inputs)
            inputs.push_back(tmp / name);
        SetInputs(inputs);
        SetOutputFolder(tmp / "out");
        Settings("_out.mkv", c.switches);
        NotificationWatch notifications;
        ASSERT_TRUE(notifications.IsOk());
        bool pressed = false;
        Every watch([&] {
            if (c.stop && !pressed && RunningFfmpeg() && frame->GetProgressPanel()->GetGaugeValue() > 0)
            {
                pressed = true;
                frame->GetProgressPanel()->PressStop();
            }
        });
        Execute();
        EXPECT_EQ(pressed, c.stop);
        EXPECT_TRUE(WaitFor([&] { return !notifications.Messages().empty(); }));
        PumpEvents(300);
        EXPECT_EQ(notifications.Messages(), std::vector<std::string>{c.notification});
    }
}

TEST_F(BatchTest, AJoinWhoseLastInputCannotBeReadFails)
{
    MakeInputs({"a.mp4", "b.mp4"}, 1);
    WriteFile(tmp / "c.mp4", "not a video");
    paths.push_back(tmp / "c.mp4");
    SetInputs(paths);
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    Settings("joined.mp4", "-c copy");
    Execute();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution failed.\n\nSuccessfully processed 0 files.\n"
                                                   "Failed to process 3 files.  \n\n"
                                                   "joined.mp4: Impossible to open '" + tmp / "c.mp4" + "'\n"});
    EXPECT_EQ(U(StatusText()), "Execution failed.");
    // What ffmpeg wrote lacks an input: it never becomes the output.
    EXPECT_TRUE(ListFolder(tmp / "out").empty());
}

TEST_F(BatchTest, AnOutputReplacesAnOlderFileOnlyWhenFfmpegSucceeded)
{
    enum How
    {
        Succeed,
        Fail,
        Stop,
        Kill
    };
    struct Case
    {
        const char* what;
        How how;
        const char* switches;
        const char* message;
    };
    const Case cases[] = {
        {"success renames into place", Succeed, "-c copy", "Execution complete.\n\nSuccessfully processed 1 file.\n"},
        {"failure", Fail, "-vcodec nosuchcodec",
         "Execution failed.\n\nSuccessfully processed 0 files.\nFailed to process 1 file.  \n\n"
         "a.mp4: Unknown encoder 'nosuchcodec'\n"},
        {"Stop", Stop, kRealTime, "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 1 file.  \n"},
        {"SIGKILL", Kill, kRealTime,
         "Execution failed.\n\nSuccessfully processed 0 files.\nFailed to process 1 file.  \n\n"
         "a.mp4: ffmpeg was ended by signal 9 (Killed)\n"},
    };
    MakeInputs({"a.mp4"}, 20);
    SetModificationTime(tmp / "a.mp4", 1000000000);
    const std::string older = "an older a_out.mp4";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(Out("a_out.mp4"), older);
        SetModificationTime(Out("a_out.mp4"), 1200000000);
        Settings("_out.mp4", c.switches, false, true);
        bool acted = false, olderKeptWhileRunning = true, tempSeen = false;
        Every watch([&] {
            if (!RunningFfmpeg() || acted)
                return;
            const std::vector<std::string> hidden = HiddenFiles(tmp / "out");
            tempSeen = tempSeen || (hidden.size() == 1 && hidden[0].rfind(".a_out.", 0) == 0 &&
                                    hidden[0].size() > 4 && hidden[0].substr(hidden[0].size() - 4) == ".mp4");
            olderKeptWhileRunning = olderKeptWhileRunning && ReadFile(Out("a_out.mp4")) == older;
            if (frame->GetProgressPanel()->GetGaugeValue() < 50)
                return;
            acted = true;
            if (c.how == Stop)
                frame->GetProgressPanel()->PressStop();
            else if (c.how == Kill)
                kill(RunningFfmpeg(), SIGKILL);
        });
        {
            wxExpectModal<OverwriteDialog> yes(OverwriteDialog::ReplaceId);
            wxTestingModalHook hook(__FILE__, __LINE__, c.what);
            hook.AddExpectation(yes);
            Execute();
            hook.CheckUnmetExpectations();
        }
        EXPECT_EQ(acted, c.how == Stop || c.how == Kill);
        if (c.how == Stop || c.how == Kill)
        {
            EXPECT_TRUE(tempSeen);
            EXPECT_TRUE(olderKeptWhileRunning);
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(HiddenFiles(tmp / "out").empty());
        EXPECT_EQ(ListFolder(tmp / "out"), std::vector<std::string>{"a_out.mp4"});
        if (c.how == Succeed)
        {
            EXPECT_NEAR(ProbeDuration(Out("a_out.mp4")), 20.0, 0.3);
            // The kept time is set on the real name, after the rename.
            EXPECT_EQ(ModificationTime(Out("a_out.mp4")), 1000000000);
        }
        else
        {
            EXPECT_EQ(ReadFile(Out("a_out.mp4")), older);
            EXPECT_EQ(ModificationTime(Out("a_out.mp4")), 1200000000);
        }
    }
}
}

// Execute pressed again before the last job's deferred clean-up: the new
// job is built after the old one is gone, so its Stop still works.
TEST_F(BatchTest, ExecuteBeforeTheLastJobsCleanUpKeepsStopWorking)
{
    MakeInputs({"a.mp4"}, 20);
    // Refused at once (an unbalanced quote): it ends inside the press and
    // leaves its clean-up queued.
    Settings("_out.mp4", "-c 'copy");
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(frame->FindWindow(wxID_OK));
    frame->FindWindow(wxID_OK)->ProcessWindowEvent(press);
    ASSERT_FALSE(frame->IsJobRunning());

    Settings("_out.mp4", kRealTime);
    bool pressed = false;
    Every watch([&] {
        if (pressed || !RunningFfmpeg())
            return;
        pressed = true;
        frame->GetProgressPanel()->PressStop();
    });
    Execute();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 1 file.  \n"});
    EXPECT_TRUE(ListFolder(tmp / "out").empty());
}

// A stopped run whose output is a temporary file (thrown away anyway) gets
// 2 s to end on SIGINT, then SIGKILL: no 30 s grace, no SIGTERM step. The
// stand-in ignores SIGINT as a stuck encoder would, and notes a SIGTERM.
TEST_F(BatchTest, AStoppedRunIntoATemporaryFileIsKilledAfterItsShortGrace)
{
    MakeInputs({"a.mp4"}, 1);
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    const std::string ready = tmp / "ready", note = tmp / "term";
    WriteFile(bin + "/ffmpeg", "#!/bin/sh\ntrap '' INT\ntrap 'echo term >> \"" + note + "\"' TERM\n: > \"" + ready +
                                   "\"\nwhile :; do sleep 0.1; done\n");
    ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), 0755), 0);
    ScopedPath path(bin + ":" + getenv("PATH"));
    Settings("_out.mp4", "-c copy");
    bool pressed = false;
    Every watch([&] {
        if (pressed || !FileExists(ready))
            return;
        pressed = true;
        frame->GetProgressPanel()->PressStop();
    });
    Execute();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(ReadFile(note), "") << "no SIGTERM step";
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 1 file.  \n"});
    EXPECT_TRUE(HiddenFiles(tmp / "out").empty());
}

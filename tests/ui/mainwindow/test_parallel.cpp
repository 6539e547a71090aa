// "Run up to N files at once" through the real window: a stand-in ffmpeg
// notes when each run starts and ends, so the overlap of the runs can be
// read back; Stop from the progress panel ends every running ffmpeg and
// cancels the rest.

#include "tests/ui/jobtest.h"

#include "ui/widgets/progresspanel.h"

#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>

namespace
{
struct Event
{
    double time;
    bool start;
    std::string what;  // "start", "end <exit>" or "stopped"
    std::string input;
};

class ParallelRuns : public FolderJobTest
{
protected:

    // Small files a.mp4, b.mp4, ... as the inputs (the stand-in never reads them).
    void MakeInputs(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
        {
            paths.push_back(in + "/" + std::string(1, char('a' + i)) + ".mp4");
            WriteFile(paths.back(), "clip");
        }
        SetInputs(paths);
    }

    // An "ffmpeg" first on PATH that notes "start", then after `seconds`
    // writes its output (the last argument) and notes "end <status>"; for
    // an input named `failing` it ends with status 1 and writes nothing.
    // Interrupted, it notes "stopped" and ends as ffmpeg does (255).
    std::unique_ptr<ScopedPath> StandIn(double seconds, const std::string& failing = "")
    {
        const std::string folder = tmp / "bin";
        MakeFolder(folder);
        records = tmp / "records.txt";
        const std::string script =
            "#!/bin/sh\n"
            "rec='" + records + "'\n"
            "input=''; prev=''\n"
            "for a in \"$@\"; do [ \"$prev\" = -i ] && input=$a; prev=$a; output=$a; done\n"
            "name=${input##*/}\n"
            "now() { date +%s.%N; }\n"
            "pid=''\n"
            "trap 'kill $pid 2>/dev/null; echo \"$(now) stopped $name\" >> \"$rec\"; exit 255' INT TERM\n"
            "echo \"$(now) start $name\" >> \"$rec\"\n"
            "sleep " + std::to_string(seconds) + " & pid=$!; wait $pid\n"
            "status=0\n"
            "[ \"$name\" = '" + failing + "' ] && status=1\n"
            "[ $status = 0 ] && echo made > \"$output\"\n"
            "echo \"$(now) end $name $status\" >> \"$rec\"\n"
            "exit $status\n";
        WriteFile(folder + "/ffmpeg", script);
        EXPECT_EQ(chmod((folder + "/ffmpeg").c_str(), 0755), 0);
        return std::make_unique<ScopedPath>(folder + ":" + getenv("PATH"));
    }

    void RunAtOnce(int n)
    {
        frame->Execution().ParallelSpin()->SetValue(n);
    }

    std::vector<Event> Events() const
    {
        std::vector<Event> events;
        std::istringstream lines(ReadFile(records));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream fields(line);
            Event event;
            std::string kind, name;
            fields >> event.time >> kind >> name;
            event.start = kind == "start";
            event.what = kind;
            event.input = name;
            std::string status;
            if (fields >> status)
                event.what += " " + status;
            events.push_back(event);
        }
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
        return events;
    }

    // The most runs going at one moment.
    static int MostAtOnce(const std::vector<Event>& events)
    {
        int running = 0, most = 0;
        for (const Event& event : events)
        {
            running += event.start ? 1 : -1;
            most = std::max(most, running);
        }
        return most;
    }

    static bool Contains(const std::vector<std::string>& texts, const std::string& part)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    std::string records;
};

TEST_F(ParallelRuns, OverlapButNeverMoreThanN)
{
    const struct
    {
        const char* what;
        int n;
        std::string failing;
        std::vector<std::string> outputs;
        std::vector<std::string> summary;  // lines the summary holds
    } cases[] = {
        {"two at once", 2, "", {"a_x.mkv", "b_x.mkv", "c_x.mkv", "d_x.mkv", "e_x.mkv", "f_x.mkv"},
         {"Successfully processed 6 files."}},
        {"a failing run among successes", 2, "c.mp4", {"a_x.mkv", "b_x.mkv", "d_x.mkv", "e_x.mkv", "f_x.mkv"},
         {"Successfully processed 5 files.", "Failed to process 1 file."}},
        {"one at a time", 1, "", {"a_x.mkv", "b_x.mkv", "c_x.mkv", "d_x.mkv", "e_x.mkv", "f_x.mkv"},
         {"Successfully processed 6 files."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& name : ListFolder(out))
            unlink((out + "/" + name).c_str());
        MakeInputs(6);
        const std::unique_ptr<ScopedPath> path = StandIn(0.8, c.failing);
        unlink(records.c_str());
        Settings("_x.mkv", "-c copy");
        RunAtOnce(c.n);
        Execute();

        ASSERT_TRUE(FileExists(records)) << (Errors().empty() ? "" : Errors()[0]) << (Messages().empty() ? "" : Messages()[0]);
        const std::vector<Event> events = Events();
        ASSERT_EQ(events.size(), 12u) << ReadFile(records);
        EXPECT_EQ(MostAtOnce(events), c.n) << ReadFile(records);
        // Started in list order, whatever order they ended in.
        // Each input run once (two launched together may note their start
        // in either order).
        std::string started;
        for (const Event& event : events)
            if (event.start)
                started += event.input.substr(0, 1);
        std::sort(started.begin(), started.end());
        EXPECT_EQ(started, "abcdef");
        EXPECT_EQ(ListFolder(out), c.outputs);
        const std::vector<std::string> messages = Messages();
        for (const std::string& line : c.summary)
            EXPECT_TRUE(Contains(messages, line)) << line;
        EXPECT_TRUE(frame->IsEnabled());
        // Fresh folders for the next case.
        unlink((tmp / "bin/ffmpeg").c_str());
        rmdir((tmp / "bin").c_str());
        for (const std::string& name : ListFolder(in))
            unlink((in + "/" + name).c_str());
    }
}

TEST_F(ParallelRuns, StopEndsEveryRunAndCancelsTheRest)
{
    MakeInputs(5);
    const std::unique_ptr<ScopedPath> path = StandIn(60);
    Settings("_x.mkv", "-c copy");
    RunAtOnce(2);

    // Once two runs are going, the user presses the progress panel's Stop.
    bool pressed = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (pressed)
            return;
        const std::string text = ReadFile(records);
        if (std::count(text.begin(), text.end(), '\n') < 2)
            return;
        pressed = true;
        wxButton* stop = frame->GetProgressPanel()->GetStopButton();
        wxCommandEvent click(wxEVT_BUTTON, stop->GetId());
        click.SetEventObject(stop);
        stop->ProcessWindowEvent(click);
    });
    poll.Start(50);
    const auto started = std::chrono::steady_clock::now();
    Execute();
    poll.Stop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    ASSERT_TRUE(pressed);
    EXPECT_LT(seconds, 30) << "the runs were not stopped\n" << ReadFile(records);
    const std::vector<Event> events = Events();
    std::vector<std::string> seen;
    for (const Event& event : events)
        seen.push_back(event.what + " " + event.input);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"start a.mp4", "start b.mp4", "stopped a.mp4", "stopped b.mp4"}));
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{});
    const std::vector<std::string> messages = Messages();
    EXPECT_TRUE(Contains(messages, "Execution terminated.")) << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(Contains(messages, "Cancelled 5 files.")) << (messages.empty() ? "" : messages[0]);
    EXPECT_TRUE(frame->IsEnabled());
}

// The processors this thread may run on, as taskset set them.
int AllowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return CPU_COUNT(&set);
}

// Under taskset -c 0 (here: the window's thread restricted to one of its
// processors while the panel is made) one file at a time is all it offers,
// whatever the machine has.
TEST_F(ParallelRuns, TheMostAtOnceIsTheProcessorsThisProgramMayUse)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    for (int allowed : {1, 2})
    {
        cpu_set_t restricted;
        CPU_ZERO(&restricted);
        int given = 0;
        for (int cpu = first; cpu < CPU_SETSIZE && given < allowed; ++cpu)
            if (CPU_ISSET(cpu, &before))
            {
                CPU_SET(cpu, &restricted);
                ++given;
            }
        if (given < allowed)
            break;  // a one-processor machine has no second case
        ASSERT_EQ(sched_setaffinity(0, sizeof restricted, &restricted), 0);
        wxFrame* holder = new wxFrame(nullptr, wxID_ANY, "holder");
        ExecutionPanel* panel = new ExecutionPanel(holder, wxID_ANY, [] {});
        const int most = panel->ParallelSpin()->GetMax();
        holder->Destroy();
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
        EXPECT_EQ(most, allowed);
    }
}

TEST_F(ParallelRuns, TheControlFollowsTheJobKind)
{
    wxSpinCtrl* spin = frame->Execution().ParallelSpin();
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_EQ(spin->GetMin(), 1);
    EXPECT_EQ(spin->GetMax(), AllowedProcessors());
    const ExecutionPanel& execution = frame->Execution();
    EXPECT_EQ(U(execution.ParallelLabel()->GetLabel() + " " + wxString::Format("%d", spin->GetValue()) + " " +
                execution.ParallelUnitLabel()->GetLabel()),
              "Run up &to 1 files at once");
    for (wxRadioButton* kind : {frame->KindGroup().ConcatenateRadio(), frame->KindGroup().SegmentRadio(), frame->KindGroup().IndividualRadio()})
    {
        ChooseKind(kind);
        const bool perFile = kind != frame->KindGroup().ConcatenateRadio();
        EXPECT_EQ(spin->IsEnabled(), perFile);
        EXPECT_EQ(frame->Execution().ParallelLabel()->IsEnabled(), perFile);
        EXPECT_EQ(frame->Execution().ParallelUnitLabel()->IsEnabled(), perFile);
    }
}
}

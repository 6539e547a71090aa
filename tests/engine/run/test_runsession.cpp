// A job's run session without a window, on wx's console event loop: the
// real ffmpeg on clips made with lavfi, and a stand-in ffmpeg (each input
// file holds the shell commands of its run) for the ends the real one
// cannot be made to give. A recording listener and host see what a window
// would show.

#include "engine/run/runsession.h"
#include "tests/support/testsupport.h"
#include "tests/engine/eventloop.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

const char* OutcomeName(StepOutcome outcome)
{
    switch (outcome)
    {
    case StepOutcome::Done:
        return "done";
    case StepOutcome::Failed:
        return "failed";
    case StepOutcome::Interrupted:
        return "stopped";
    case StepOutcome::NoProgram:
        return "no program";
    }
    return "?";
}

class Host : public JobHost
{
public:
    Answer AskOverwrite(const wxString& outputPath, bool) override
    {
        said.push_back("ask: " + U(wxFileName(outputPath).GetFullName()));
        if (answers.empty())
            return Decline;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowStatus(const wxString&) override {}
    void ReportError(const wxString& text) override { said.push_back("error: " + U(text)); }
    void Notify(const wxString& message) override { said.push_back("notify: " + U(message)); }
    bool IsCancelled() const override { return false; }

    std::deque<Answer> answers;
    Lines said;
};

// What a console or a progress panel would be told, in order.
class Listener : public RunListener
{
public:
    explicit Listener(const RunSession* session = nullptr) : m_session(session) {}

    void RunBegan(const RunBegin& begin) override
    {
        events.push_back("began " + std::to_string(begin.step) + " (" + std::to_string(begin.number) + " of " +
                         std::to_string(begin.count) + "): " + U(begin.name));
        commands[begin.step] = U(begin.commandLine);
        if (m_session)
            expectedAtStart[begin.step] = m_session->Estimator().ExpectedLength(begin.step);
    }
    void RunOutput(size_t step, const char* data, size_t size) override { output[step].append(data, size); }
    void RunEnded(const RunFinish& finish) override
    {
        std::string line = "ended " + std::to_string(finish.step) + " " + OutcomeName(finish.outcome);
        if (!finish.reason.empty())
            line += ": " + U(finish.reason);
        events.push_back(line);
    }
    void StepKept(size_t step) override { events.push_back("kept " + std::to_string(step)); }

    Lines events;
    std::map<size_t, std::string> commands;
    std::map<size_t, std::string> output;
    std::map<size_t, double> expectedAtStart;

private:
    const RunSession* m_session;
};

class RunSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    }

    JobSettings Settings(const Lines& names, const std::string& spec, const std::string& switches,
                         JobKind kind = JobKind::Convert)
    {
        JobSettings settings;
        for (const std::string& name : names)
            settings.inputs.push_back(W(in + "/" + name));
        settings.outputFolder = W(out);
        settings.kind = kind;
        settings.outputSpec = W(spec);
        settings.switches = W(switches);
        settings.hideConsole = true;
        return settings;
    }

    // Runs the session to its end; false when it never ended.
    bool Run(RunSession& session, int timeoutMs = 60000)
    {
        session.Start();
        return WaitFor([&] { return ended; }, timeoutMs);
    }

    RunSession::EndedHandler Ended()
    {
        return [this](JobEnding e) {
            ended = true;
            ending = e;
        };
    }

    // The output folder's names, hidden ones too.
    Lines Outputs() const { return ListFolder(out); }

    TempDir tmp;
    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    Host host;
    bool ended = false;
    JobEnding ending = JobEnding::Refused;
};

TEST_F(RunSessionTest, ConvertsEachFileAndTellsEachRunsStartOutputAndEnd)
{
    MakeClip(in + "/a.mp4", 0.5);
    MakeClip(in + "/b c.mp4", 0.5);
    RunSession session(Settings({"a.mp4", "b c.mp4"}, "_x.mkv", "-c copy"), host, Ended());
    Listener listener;
    session.AddListener(&listener);
    ASSERT_TRUE(Run(session));

    EXPECT_EQ(ending, JobEnding::RanToEnd);
    EXPECT_EQ(session.Outcome(ending), JobOutcome::Completed);
    EXPECT_EQ(session.Processed(), 2);
    EXPECT_EQ(session.Failed(), 0);
    EXPECT_TRUE(session.Failures().empty());
    EXPECT_EQ(listener.events, (Lines{"began 0 (1 of 2): a.mp4", "ended 0 done", "began 1 (2 of 2): b c.mp4",
                                      "ended 1 done"}));
    // What is shown names the real output, never the temporary one ffmpeg writes.
    EXPECT_EQ(listener.commands[1], "ffmpeg -i \"" + in + "/b c.mp4\" -c copy -y \"" + out + "/b c_x.mkv\"");
    for (size_t step : {0u, 1u})
        EXPECT_NE(listener.output[step].find("Input #0"), std::string::npos) << step;
    EXPECT_EQ(Outputs(), (Lines{"a_x.mkv", "b c_x.mkv"}));
    EXPECT_NEAR(ProbeDuration(out + "/b c_x.mkv"), 0.5, 0.15);
    EXPECT_DOUBLE_EQ(session.Estimator().BatchFraction(), 1.0);
    EXPECT_EQ(host.said, Lines{});
}

// How a run ended, each in the first of two files; the second always
// succeeds, so the job goes on after every one of them.
TEST_F(RunSessionTest, EachWayARunCanEndIsThatFilesOwn)
{
    const struct
    {
        const char* what;
        const char* run;     // sh, with $out the output ffmpeg is given
        const char* reason;  // the file's failure; "" when it is done
    } cases[] = {
        {"writes its output", "printf data > \"$out\"", ""},
        {"exits 0 but wrote nothing", "exit 0", "ffmpeg wrote nothing"},
        {"exits 3 and says nothing telling", "exit 3", "ffmpeg exited with code 3"},
        {"names the cause", "echo \"Unknown encoder 'nosuchcodec'\" >&2; echo 'Conversion failed!' >&2; exit 1",
         "Unknown encoder 'nosuchcodec'"},
        // Without Stop, 255 is a failure like any other, not the job's end.
        {"exits 255 by itself", "printf part > \"$out\"; exit 255", "ffmpeg exited with code 255"},
        {"is killed", "printf part > \"$out\"; kill -KILL $$", "ffmpeg was ended by signal 9 (Killed)"},
    };
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    WriteScriptedStandInFfmpeg(bin);
    ScopedPath path(bin + ":/usr/bin:/bin");
    WriteFile(in + "/b.txt", "printf fine > \"$out\"");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ended = false;
        WriteFile(in + "/a.txt", c.run);
        for (const std::string& name : Outputs())
            unlink((out + "/" + name).c_str());

        RunSession session(Settings({"a.txt", "b.txt"}, "_x.mkv", ""), host, Ended());
        Listener listener;
        session.AddListener(&listener);
        ASSERT_TRUE(Run(session));
        // The system's name for the signal, in the user's language.
        std::string reason = c.reason;
        if (reason.find("(Killed)") != std::string::npos)
            reason.replace(reason.find("Killed"), 6, strsignal(SIGKILL));
        const bool done = reason.empty();
        EXPECT_EQ(listener.events, (Lines{"began 0 (1 of 2): a.txt", done ? "ended 0 done" : "ended 0 failed: " + reason,
                                          "began 1 (2 of 2): b.txt", "ended 1 done"}));
        EXPECT_EQ(ending, JobEnding::RanToEnd);
        EXPECT_EQ(session.Processed(), done ? 2 : 1);
        EXPECT_EQ(session.Failed(), done ? 0 : 1);
        EXPECT_EQ(session.Outcome(ending), done ? JobOutcome::Completed : JobOutcome::CompletedWithFailures);
        EXPECT_EQ(U(session.Failures().Brief()), done ? "" : "a.txt: " + reason + "\n");
        // Only a success is put in place; nothing temporary stays.
        EXPECT_EQ(Outputs(), done ? (Lines{"a_x.mkv", "b_x.mkv"}) : Lines{"b_x.mkv"});
    }
}

// Nothing but a regular file may stand where an output goes: that file
// fails before its run, with its reason, and the job goes on.
TEST_F(RunSessionTest, ANonFileWhereAnOutputGoesFailsThatFileBeforeItsRun)
{
    MakeClip(in + "/a.mp4", 0.3);
    MakeClip(in + "/b.mp4", 0.3);
    const struct
    {
        const char* what;
        std::function<int(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0755); }},
        {"a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ended = false;
        const std::string blocked = out + "/a_x.mkv";
        ASSERT_EQ(c.make(blocked), 0);
        unlink((out + "/b_x.mkv").c_str());
        host.answers = {JobHost::Replace};
        RunSession session(Settings({"a.mp4", "b.mp4"}, "_x.mkv", "-c copy"), host, Ended());
        Listener listener;
        session.AddListener(&listener);
        ASSERT_TRUE(Run(session));
        const std::string reason = "Cannot replace " + blocked + ": it is not a regular file";
        EXPECT_EQ(listener.events,
                  (Lines{"ended 0 failed: " + reason, "began 1 (2 of 2): b.mp4", "ended 1 done"}));
        EXPECT_EQ(U(session.Failures().Brief()), "a.mp4: " + reason + "\n");
        EXPECT_EQ(session.Outcome(ending), JobOutcome::CompletedWithFailures);
        EXPECT_EQ(Outputs(), (Lines{"a_x.mkv", "b_x.mkv"}));
        struct stat info;
        ASSERT_EQ(stat(blocked.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode)) << "what stood there is left as it was";
        rmdir(blocked.c_str());
        unlink(blocked.c_str());
    }
}

// A real ffmpeg held to real time by a filter, stopped half-way: the job
// ends, the file is neither made nor half-made, and the next never starts.
TEST_F(RunSessionTest, StopEndsTheJobAndLeavesNothingHalfWritten)
{
    MakeClip(in + "/long.mp4", 20);
    MakeClip(in + "/next.mp4", 0.3);
    RunSession session(Settings({"long.mp4", "next.mp4"}, "_x.mkv", "-an -vf realtime -c:v mpeg4"), host, Ended());
    Listener listener;
    session.AddListener(&listener);
    session.Start();
    ASSERT_TRUE(WaitFor([&] { return session.Estimator().StepFraction(0) > 0; }, 20000)) << "no progress came";
    session.Stop();
    ASSERT_TRUE(WaitFor([&] { return ended; }, 10000));
    EXPECT_EQ(ending, JobEnding::Terminated);
    EXPECT_TRUE(session.WasStopped());
    EXPECT_EQ(session.Outcome(ending), JobOutcome::Stopped);
    EXPECT_EQ(listener.events, (Lines{"began 0 (1 of 2): long.mp4", "ended 0 stopped"}));
    EXPECT_EQ(session.Processed(), 0);
    EXPECT_EQ(session.Cancelled(), 2);
    EXPECT_EQ(Outputs(), Lines{});
}

// ffmpeg names only a join's first input's duration: the others are read
// from the files before the run, so its bar is known from the start.
TEST_F(RunSessionTest, AJoinKnowsItsWholeLengthBeforeItsRun)
{
    MakeClip(in + "/1.mp4", 0.5);
    MakeClip(in + "/2.mp4", 1.0);
    MakeClip(in + "/3.mp4", 0.5);
    RunSession session(Settings({"1.mp4", "2.mp4", "3.mp4"}, "joined.mkv", "-c copy", JobKind::Join), host,
                       Ended());
    Listener listener(&session);
    session.AddListener(&listener);
    ASSERT_TRUE(Run(session));
    EXPECT_EQ(listener.events, (Lines{"began 0 (1 of 1): joined.mkv", "ended 0 done"}));
    EXPECT_NEAR(listener.expectedAtStart[0], 2.0, 0.2);
    EXPECT_EQ(session.Processed(), 3);
    EXPECT_EQ(Outputs(), Lines{"joined.mkv"});
    EXPECT_NEAR(ProbeDuration(out + "/joined.mkv"), 2.0, 0.2);
}

// Durations known before the job go where each kind weighs them.
TEST_F(RunSessionTest, KnownDurationsGoToEachKindsOwnSteps)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        WriteFile(in + "/" + name, "x");
    const struct
    {
        JobKind kind;
        size_t step[3];
        size_t input[3];
    } cases[] = {
        {JobKind::Convert, {0, 1, 2}, {0, 0, 0}},
        {JobKind::Cut, {0, 1, 2}, {0, 0, 0}},
        {JobKind::Join, {0, 0, 0}, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        RunSession session(
            Settings({"a.mp4", "b.mp4", "c.mp4"}, c.kind == JobKind::Join ? "j.mkv" : "_x.mkv", "", c.kind), host,
            Ended());
        session.SetKnownDurations({5, -1, 7});
        const BatchEstimator& estimator = session.Estimator();
        EXPECT_EQ(estimator.StepCount(), c.kind == JobKind::Join ? 1u : 3u);
        EXPECT_DOUBLE_EQ(estimator.InputDuration(c.step[0], c.input[0]), 5);
        EXPECT_LT(estimator.InputDuration(c.step[1], c.input[1]), 0);
        EXPECT_DOUBLE_EQ(estimator.InputDuration(c.step[2], c.input[2]), 7);
    }
}

// A kept output is no work: it is not run, the listeners hear of it, and
// it weighs nothing in the time left.
TEST_F(RunSessionTest, AKeptOutputIsNotRun)
{
    MakeClip(in + "/a.mp4", 0.3);
    MakeClip(in + "/b.mp4", 0.3);
    WriteFile(out + "/a_x.mkv", "older");
    host.answers = {JobHost::Skip};
    RunSession session(Settings({"a.mp4", "b.mp4"}, "_x.mkv", "-c copy"), host, Ended());
    Listener listener;
    session.AddListener(&listener);
    ASSERT_TRUE(Run(session));
    EXPECT_EQ(listener.events, (Lines{"kept 0", "began 1 (2 of 2): b.mp4", "ended 1 done"}));
    EXPECT_EQ(host.said, Lines{"ask: a_x.mkv"});
    EXPECT_EQ(session.Skipped(), 1);
    EXPECT_EQ(session.Processed(), 1);
    EXPECT_EQ(ReadFile(out + "/a_x.mkv"), "older");
    EXPECT_DOUBLE_EQ(session.Estimator().BatchFraction(), 1.0);
}

// No ffmpeg at all: said once, and the job ends at its first run.
TEST_F(RunSessionTest, WithoutFfmpegTheJobEndsAtItsFirstRun)
{
    MakeClip(in + "/a.mp4", 0.3);
    MakeClip(in + "/b.mp4", 0.3);
    const std::string empty = tmp / "empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    RunSession session(Settings({"a.mp4", "b.mp4"}, "_x.mkv", "-c copy"), host, Ended());
    Listener listener;
    session.AddListener(&listener);
    {
        ScopedPath path(empty);
        ASSERT_TRUE(Run(session));
    }
    EXPECT_EQ(ending, JobEnding::Refused);
    EXPECT_EQ(listener.events,
              (Lines{"began 0 (1 of 2): a.mp4", "ended 0 no program: ffmpeg could not be started"}));
    ASSERT_EQ(host.said.size(), 1u);
    EXPECT_EQ(host.said[0].rfind("error: Failed to start FFMPEG.", 0), 0u) << host.said[0];
    EXPECT_EQ(session.Processed(), 0);
    EXPECT_EQ(Outputs(), Lines{});
}

// Holds every folder sync of a commit while `hold` is set.
std::atomic<bool> g_holdSyncs{false};
std::atomic<int> g_syncs{0};
void HoldSync(const char*, unsigned long long)
{
    ++g_syncs;
    while (g_holdSyncs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A run that succeeded frees its place at once (the next ffmpeg starts)
// but is told done only once its output's rename is on disk; whoever
// shows the job hears of the next run after that, and the job ends only
// once every output is. Two inputs with the same output: the second asks,
// as the file counts as there already, and waits for the first to be put
// in place before it runs, so that it is what stays.
TEST_F(RunSessionTest, ARunIsToldDoneOnlyOnceItsOutputIsOnDiskWhileTheNextRuns)
{
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    WriteScriptedStandInFfmpeg(bin);
    ScopedPath path(bin + ":/usr/bin:/bin");
    const std::string started = tmp / "started-";
    for (const char* name : {"a", "b", "c"})
        WriteFile(in + "/" + name + ".txt", std::string("touch '") + started + name + "'; printf " + name +
                                                 " > \"$out\"");
    WriteFile(in + "/c.dat", "touch '" + started + "c2'; printf c2 > \"$out\"");
    host.answers = {JobHost::Replace};
    RunSession session(Settings({"a.txt", "b.txt", "c.txt", "c.dat"}, "_x.mkv", ""), host, Ended());
    Listener listener;
    session.AddListener(&listener);
    g_syncs = 0;
    g_holdSyncs = true;
    TemporaryOutput::s_beforeFolderSync = &HoldSync;
    session.Start();
    // a's sync is held: b has started, and even ended, but nobody has been
    // told of either, and the job goes on.
    EXPECT_TRUE(WaitFor([&] { return FileExists(out + "/b_x.mkv"); }, 10000));
    EXPECT_TRUE(FileExists(started + "a"));
    EXPECT_EQ(listener.events, Lines{"began 0 (1 of 4): a.txt"});
    EXPECT_EQ(g_syncs, 1);
    EXPECT_FALSE(ended);
    EXPECT_GE(session.RunsInFlight(), 2u);  // a, b, and perhaps c already
    // c's output is being put in place: the second c waits for it.
    EXPECT_TRUE(WaitFor([&] { return FileExists(out + "/c_x.mkv"); }, 10000));
    PumpEvents(200);
    EXPECT_FALSE(FileExists(started + "c2"));
    EXPECT_EQ(host.said, Lines{"ask: c_x.mkv"});
    g_holdSyncs = false;
    EXPECT_TRUE(WaitFor([&] { return ended; }, 10000));
    TemporaryOutput::s_beforeFolderSync = nullptr;
    EXPECT_EQ(listener.events,
              (Lines{"began 0 (1 of 4): a.txt", "ended 0 done", "began 1 (2 of 4): b.txt", "ended 1 done",
                     "began 2 (3 of 4): c.txt", "ended 2 done", "began 3 (4 of 4): c.dat", "ended 3 done"}));
    EXPECT_EQ(ending, JobEnding::RanToEnd);
    EXPECT_EQ(session.Processed(), 4);
    EXPECT_EQ(Outputs(), (Lines{"a_x.mkv", "b_x.mkv", "c_x.mkv"}));
    EXPECT_EQ(ReadFile(out + "/c_x.mkv"), "c2");
}
}

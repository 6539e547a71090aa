// The asynchronous runner with sh children, on wx's console event loop
// without a window: exit statuses, deaths by a signal, Stop reaching the
// whole process group, SIGCHLD inherited as ignored, output that ends
// before the process, a child reaped by someone else, a child that dies
// with its program, and no descriptor leaking either way. Each table runs
// with a pidfd and with the SIGCHLD pipe.

#include "engine/run/processrunner.h"
#include "tests/support/testsupport.h"
#include "tests/engine/eventloop.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/time.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

struct Recorder : RunObserver
{
    void OnRunOutput(const char* data, size_t size) override
    {
        if (output.empty())
            firstOutputMs = wxGetLocalTimeMillis();
        output.append(data, size);
        ++reads;
    }
    void OnRunProgress(const char* data, size_t size) override { progress.append(data, size); }
    void OnRunEnded(const RunResult& r) override
    {
        result = r;
        ++ends;
    }
    std::string output;
    std::string progress;
    int reads = 0;
    wxLongLong firstOutputMs = 0;
    RunResult result = RunResult::Lost();
    int ends = 0;
};

wxArrayString Sh(const std::string& script)
{
    wxArrayString args;
    args.push_back("sh");
    args.push_back("-c");
    args.push_back(wxString::FromUTF8(script));
    return args;
}

// What a run may open: pipes, pidfds and files. Event descriptors and
// sockets are GLib's and GIO's own, made on their first use by any earlier
// test of this binary, and never the runner's.
std::vector<std::string> RunnersKindOfDescriptors()
{
    std::vector<std::string> found;
    for (const std::string& name : ListFolder("/proc/self/fd"))
    {
        char target[256] = {};
        const std::string link = "/proc/self/fd/" + name;
        if (readlink(link.c_str(), target, sizeof target - 1) < 0)
            continue;  // the folder's own descriptor, closed by now
        const std::string what = target;
        if (what.rfind("socket:", 0) != 0 && what != "anon_inode:[eventfd]")
            found.push_back(name + " -> " + what);
    }
    return found;
}

size_t OpenDescriptors()
{
    return RunnersKindOfDescriptors().size();
}

// Alive and not a zombie (where nobody reaps orphans, they stay zombies).
bool ProcessExists(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

pid_t ReadPid(const std::string& path)
{
    WaitFor([&] { return !ReadFile(path).empty(); }, 5000);
    return static_cast<pid_t>(std::stol("0" + ReadFile(path)));
}

// Both ways of seeing a child end.
class RunnerTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ProcessRunner::s_useSelfPipe = GetParam();
        // The loop's own descriptors, and the SIGCHLD pipe, which once made
        // stays for the program's life, exist before any test counts them.
        Recorder warmUp;
        ASSERT_TRUE(Run(Sh("exit 0"), warmUp));
    }
    void TearDown() override { ProcessRunner::s_useSelfPipe = false; }

    // Runs to the end; false when no end came within the time.
    bool Run(const wxArrayString& args, Recorder& recorder, const wxString& folder = wxString(), int ms = 10000)
    {
        if (!runner.Start(args, folder, &recorder))
            return false;
        return WaitFor([&] { return recorder.ends > 0; }, ms);
    }

    ProcessRunner runner;
    TempDir tmp;
};

TEST_P(RunnerTest, ExitStatusesAndSignals)
{
    const struct
    {
        const char* script;
        RunResult result;
        const char* output;
    } cases[] = {
        {"exit 0", RunResult::Exited(0), ""},
        {"printf 'hello\\n'; echo oops >&2; exit 3", RunResult::Exited(3), "hello\noops\n"},
        // Without Stop, 255 is an exit status like any other.
        {"exit 255", RunResult::Exited(255), ""},
        // Deaths nobody asked for are failures, never "interrupted".
        {"kill -TERM $$", RunResult::Signalled(SIGTERM), ""},
        {"kill -HUP $$", RunResult::Signalled(SIGHUP), ""},
        {"kill -KILL $$", RunResult::Signalled(SIGKILL), ""},
        {"kill -INT $$", RunResult::Signalled(SIGINT), ""},
    };
    const size_t before = OpenDescriptors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        Recorder recorder;
        ASSERT_TRUE(Run(Sh(c.script), recorder));
        EXPECT_EQ(recorder.result, c.result);
        EXPECT_EQ(recorder.output, c.output);
        PumpEvents(20);
        EXPECT_EQ(recorder.ends, 1);
        EXPECT_FALSE(runner.IsRunning());
    }
    WaitFor([&] { return OpenDescriptors() == before; }, 5000);
    EXPECT_EQ(OpenDescriptors(), before) << "every pipe and pidfd is closed again";
}

TEST_P(RunnerTest, ChildGetsOnlyItsThreeStreamsAndItsFolder)
{
    Recorder recorder;
    wxArrayString ls;
    ls.push_back("ls");
    ls.push_back("/proc/self/fd");
    ASSERT_TRUE(Run(ls, recorder));
    // 3 is ls's own handle on the folder it lists.
    EXPECT_EQ(recorder.output, "0\n1\n2\n3\n");

    Recorder inFolder;
    const wxString before = wxGetCwd();
    ASSERT_TRUE(Run(Sh("pwd; read line; echo \"[$line]\""), inFolder, wxString::FromUTF8(tmp.path())));
    EXPECT_EQ(inFolder.output, tmp.path() + "\n[]\n") << "standard input reads nothing";
    EXPECT_EQ(wxGetCwd(), before) << "the program's own folder never changes";
}

TEST_P(RunnerTest, AProgressDescriptorOfItsOwn)
{
    struct Case
    {
        const char* what;
        int fd;
        const char* script;
        const char* output;
        const char* progress;
        const char* descriptors;
    };
    const Case cases[] = {
        {"on 3, beside the output", 3, "echo out; echo 'progress=end' >&3; ls /proc/self/fd >&2", "out\n0\n1\n2\n3\n4\n",
         "progress=end\n", ""},
        // Everything below it stays closed.
        {"on 5", 5, "printf a >&5; sleep 0.1; printf b >&5; ls /proc/self/fd", "0\n1\n2\n3\n5\n", "ab", ""},
        {"a lot, written after the output closed", 3, "exec 1>&- 2>&-; head -c 300000 /dev/zero | tr -c x x >&3", "",
         nullptr, ""},
    };
    const size_t before = OpenDescriptors();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        ASSERT_TRUE(runner.Start(Sh(c.script), wxString(), &recorder, c.fd));
        ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }, 10000));
        EXPECT_EQ(recorder.result, RunResult::Exited(0));
        // ls lists its own handle on the folder (3, or the first free one).
        EXPECT_EQ(recorder.output, c.output);
        if (c.progress)
            EXPECT_EQ(recorder.progress, c.progress);
        else
            EXPECT_EQ(recorder.progress, std::string(300000, 'x'));
    }
    // A closed watch's descriptor goes from a timer after the event loop's
    // batch: on a busy machine that may come a little after the end.
    WaitFor([&] { return OpenDescriptors() == before; }, 5000);
    EXPECT_EQ(OpenDescriptors(), before) << ::testing::PrintToString(RunnersKindOfDescriptors());
}

TEST_P(RunnerTest, NotStarted)
{
    // A program on PATH the system refuses to run: its interpreter is missing.
    const std::string bin = tmp / "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    WriteFile(bin + "/quorvid-broken", "#!/nonexistent/interpreter\n");
    ASSERT_EQ(chmod((bin + "/quorvid-broken").c_str(), 0755), 0);
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    const struct
    {
        const char* what;
        std::string program;
        std::string folder;
        RunResult result;
    } cases[] = {
        {"not on PATH", "quorvid-no-such-program", "", RunResult::NotFound()},
        {"exec refused", "quorvid-broken", "", RunResult::NotStarted(ENOENT)},
        {"working folder gone", "sh", tmp / "gone", RunResult::OutputNotPrepared(ENOENT, W(tmp / "gone"))},
    };
    const size_t before = OpenDescriptors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        wxArrayString args;
        args.push_back(wxString::FromUTF8(c.program));
        EXPECT_FALSE(runner.Start(args, wxString::FromUTF8(c.folder), &recorder));
        EXPECT_EQ(runner.StartFailure(), c.result) << DescribeRun(runner.StartFailure());
        PumpEvents(20);
        EXPECT_EQ(recorder.ends, 0);
        EXPECT_FALSE(runner.IsRunning());
    }
    setenv("PATH", oldPath.c_str(), 1);
    // A refused start's pipes are closed from the event loop, as a run's are.
    WaitFor([&] { return OpenDescriptors() == before; }, 5000);
    EXPECT_EQ(OpenDescriptors(), before) << ::testing::PrintToString(RunnersKindOfDescriptors());
}

// A program killed outright (SIGKILL, or a crash) takes its ffmpeg with
// it: nothing keeps writing into a folder nobody watches any more.
TEST_P(RunnerTest, ChildDiesWithItsProgram)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t maker = fork();
    ASSERT_GE(maker, 0);
    if (maker == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(QUORVID_ORPHAN_MAKER, QUORVID_ORPHAN_MAKER, "sleep", "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[32] = {};
    ASSERT_GT(read(out[0], text, sizeof text - 1), 0);
    close(out[0]);
    const pid_t child = static_cast<pid_t>(std::atol(text));
    ASSERT_GT(child, 0);
    ASSERT_TRUE(ProcessExists(child));
    kill(maker, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(maker, &status, 0), maker);
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(child); }, 3000)) << "the child outlived its program";
    kill(child, SIGKILL);
}

// Where a stopped run's output is thrown away anyway, a run that ignores
// the interrupt is killed after its grace, without a SIGTERM first.
TEST_P(RunnerTest, KillAfterInterrupt)
{
    for (bool killAfterInterrupt : {false, true})
    {
        SCOPED_TRACE(killAfterInterrupt);
        const std::string note = tmp / ("term-" + std::to_string(killAfterInterrupt));
        const std::string ready = note + ".ready";
        wxArrayString args = Sh("trap '' INT; trap 'echo term >> \"$0\"' TERM; : > \"$1\"; "
                                "while :; do sleep 0.05; done");
        args.push_back(wxString::FromUTF8(note));
        args.push_back(wxString::FromUTF8(ready));
        runner.m_interruptGraceMs = 200;
        runner.m_terminateGraceMs = 500;
        runner.m_killAfterInterrupt = killAfterInterrupt;
        Recorder recorder;
        ASSERT_TRUE(runner.Start(args, wxString(), &recorder));
        ASSERT_TRUE(WaitFor([&] { return access(ready.c_str(), F_OK) == 0; }, 5000));
        runner.Stop();
        ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }, 10000));
        EXPECT_EQ(recorder.result, RunResult::Stopped());
        EXPECT_EQ(ReadFile(note), killAfterInterrupt ? "" : "term\n");
    }
    runner.m_killAfterInterrupt = false;
}

TEST_P(RunnerTest, StopReachesTheWholeGroup)
{
    const struct
    {
        const char* what;
        std::string script;  // writes the grandchild's pid to $1
    } cases[] = {
        {"a wrapper that does not exec", "sh -c 'echo $$ > \"$0\"; exec sleep 60' \"$1\"; echo after"},
        {"a grandchild that ignores SIGINT and SIGTERM",
         "sh -c 'trap \"\" INT TERM; echo $$ > \"$0\"; while :; do sleep 0.05; done' \"$1\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string pidFile = tmp / (std::string("pid-") + std::to_string(&c - cases));
        wxArrayString args = Sh(c.script);
        args.push_back("wrapper");
        args.push_back(wxString::FromUTF8(pidFile));
        runner.m_interruptGraceMs = 200;
        runner.m_terminateGraceMs = 200;
        Recorder recorder;
        ASSERT_TRUE(runner.Start(args, wxString(), &recorder));
        const pid_t grandchild = ReadPid(pidFile);
        ASSERT_GT(grandchild, 0);
        runner.Stop();
        ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }, 10000));
        EXPECT_EQ(recorder.result, RunResult::Stopped());
        // By the time the end is reported, nothing of the run is left.
        EXPECT_FALSE(ProcessExists(grandchild));
    }
}

TEST_P(RunnerTest, OutputAndEndAreIndependent)
{
    // Output closed long before the exit: the exit status still counts.
    Recorder early;
    ASSERT_TRUE(Run(Sh("echo bye; exec >/dev/null 2>&1; sleep 0.5; exit 4"), early));
    EXPECT_EQ(early.result, RunResult::Exited(4));
    EXPECT_EQ(early.output, "bye\n");

    // A grandchild keeps the pipe open after the child has ended: the end
    // comes with the child's, not with the grandchild's.
    Recorder late;
    const wxLongLong start = wxGetLocalTimeMillis();
    ASSERT_TRUE(Run(Sh("(sleep 3; echo late) & echo early; exit 2"), late));
    EXPECT_LT((wxGetLocalTimeMillis() - start).ToLong(), 2500);
    EXPECT_EQ(late.result, RunResult::Exited(2));
    EXPECT_EQ(late.output, "early\n");
}

TEST_P(RunnerTest, OutputWrittenLineByLineArrivesInOrderAsItComes)
{
    // 300 separate writes over about a second, as a chatty ffmpeg makes:
    // all of it arrives, in order, from early on.
    Recorder recorder;
    const wxLongLong start = wxGetLocalTimeMillis();
    ASSERT_TRUE(Run(Sh("i=0; while [ $i -lt 300 ]; do echo \"line $i\"; i=$((i+1)); sleep 0.003; done"), recorder));
    const long ms = (wxGetLocalTimeMillis() - start).ToLong();
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(recorder.output, expected);
    EXPECT_EQ(recorder.result, RunResult::Exited(0));
    EXPECT_LT((recorder.firstOutputMs - start).ToLong(), 400) << "after " << ms << " ms in all";
}

TEST_P(RunnerTest, SigchldInheritedAsIgnored)
{
    struct sigaction ignore = {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
    Recorder recorder;
    const bool ended = Run(Sh("sleep 0.1; exit 7"), recorder);
    sigaction(SIGCHLD, &previous, nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(recorder.result, RunResult::Exited(7));
}

TEST_P(RunnerTest, ChildReapedBySomeoneElseIsAFailedRun)
{
    Recorder recorder;
    ASSERT_TRUE(runner.Start(Sh("sleep 0.2; exit 0"), wxString(), &recorder));
    int status = 0;
    ASSERT_EQ(waitpid(runner.GetPid(), &status, 0), runner.GetPid());
    ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }, 5000)) << "never a wait without end";
    EXPECT_EQ(recorder.result, RunResult::Lost());
}

INSTANTIATE_TEST_SUITE_P(Watch, RunnerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SigchldPipe") : std::string("Pidfd");
                         });
}

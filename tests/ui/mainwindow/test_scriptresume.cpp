// A saved script whose every line stands alone and can be run again: a
// line killed half-way leaves nothing under the real name, a failed line
// exits non-zero, and with "Existing outputs: Skip" a run again makes only
// what is missing, so GNU parallel's --joblog and --resume-failed re-run
// exactly the lines that failed.

#include "tests/support/guiharness.h"
#include "tests/support/pickerexpect.h"
#include "ui/widgets/scriptsaveoptions.h"

#include <wx/radiobut.h>
#include <wx/testing.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Inode and modification time: a file made again is not the same file.
std::pair<ino_t, long long> Identity(const std::string& path)
{
    struct stat info = {};
    stat(path.c_str(), &info);
    return {info.st_ino, static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

class ScriptResume : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        in = tmp / "in";
        out = tmp / "out";
        mkdir(in.c_str(), 0755);
        mkdir(out.c_str(), 0755);
        MakeClip(in + "/a.mp4");
        for (const char* name : {"b.mp4", "c.mp4", "d.mp4"})
            WriteFile(in + "/" + name, ReadFile(in + "/a.mp4"));
        SetInputs({in + "/a.mp4", in + "/b.mp4", in + "/c.mp4", in + "/d.mp4"});
        SetOutputFolder(out);
        frame->SwitchesGroup().SetOutputSpec("_x.mkv");
        frame->Execution().SetHideConsole(true);
        frame->TransferDataToWindow();
    }

    // Create Batch File with `switches`, choosing `existing` in the save dialog.
    void SaveScript(const std::string& switches, ScriptExisting existing)
    {
        frame->SwitchesGroup().SetSwitches(W(switches));
        frame->TransferDataToWindow();
        wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(script)).Inspect([&](PickerFileDialog* dlg) {
            auto* options = dynamic_cast<ScriptSaveOptions*>(dlg->AddedControls());
            ASSERT_NE(options, nullptr) << "the save dialog offers no choice";
            EXPECT_EQ(options->Existing(), ScriptExisting::Replace) << "Replace is the default";
            options->Choose(existing);
        }));
        ASSERT_TRUE(FileExists(script));
    }

    std::string in, out, script = tmp / "ffmpegScript.sh";
};

TEST_F(ScriptResume, TheSaveDialogOffersReplaceOrSkip)
{
    const wxArrayString labels = ScriptSaveOptions::Labels();
    EXPECT_EQ(std::vector<wxString>(labels.begin(), labels.end()),
              (std::vector<wxString>{"Existing outputs: Replace (as before)", "Existing outputs: Skip"}));
    SaveScript("-c copy", ScriptExisting::Replace);
    for (const std::string& line : Lines(ReadFile(script)))
        EXPECT_NE(line.rfind("[ -e ", 0), 0u) << "Replace: every line runs: " << line;
    WriteFile(out + "/b_x.mkv", "older");
    ASSERT_EQ(RunProgram({"sh", script}).exitCode, 0);
    EXPECT_NE(ReadFile(out + "/b_x.mkv"), "older") << "Replace writes over an existing output";

    SaveScript("-c copy", ScriptExisting::Skip);
    const std::vector<std::string> lines = Lines(ReadFile(script));
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("[ -e ", 0), 0u) << lines[i];
    unlink((out + "/c_x.mkv").c_str());
    const auto kept = Identity(out + "/b_x.mkv");
    ASSERT_EQ(RunProgram({"sh", script}).exitCode, 0);
    EXPECT_EQ(Identity(out + "/b_x.mkv"), kept) << "Skip leaves an existing output alone";
    EXPECT_NEAR(ProbeDuration(out + "/c_x.mkv"), 1.0, 0.2) << "the missing one is made";
}

// A line killed while ffmpeg writes leaves only its hidden partial file; a
// line whose ffmpeg fails removes it and exits non-zero. The same line run
// again completes.
TEST_F(ScriptResume, AKilledOrFailedLineLeavesNothingUnderTheRealName)
{
    SaveScript("-vf realtime=speed=0.5 -c:v mpeg4 -c:a copy", ScriptExisting::Skip);
    const std::string line = Lines(ReadFile(script))[1];
    const pid_t pid = fork();
    if (pid == 0)
    {
        setpgid(0, 0);
        execlp("sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool writing = false;
    for (int i = 0; i < 100 && !writing; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writing = FileExists(out + "/.a_x.partial.mkv");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(writing) << "ffmpeg never wrote its partial output";
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{".a_x.partial.mkv"});

    WriteFile(in + "/a.mp4", "not a clip any more");
    const ProgramResult failed = RunProgram({"sh", "-c", line});
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{}) << "a failed line removes its partial file";

    MakeClip(in + "/a.mp4");
    const ProgramResult again = RunProgram({"sh", "-c", line});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{"a_x.mkv"});
}

// GNU parallel runs the script's lines, logs each line's exit in its job
// log, and --resume-failed runs again only the line that failed, once its
// input is fixed.
TEST_F(ScriptResume, GnuParallelResumesOnlyTheFailedLine)
{
    WriteFile(in + "/c.mp4", "broken");
    SaveScript("-c copy", ScriptExisting::Skip);
    const std::string joblog = tmp / "joblog";
    const std::string run = "tail -n +2 '" + script + "' | parallel -j 2 --joblog '" + joblog + "' ";
    setenv("PARALLEL_SHELL", "/bin/sh", 1);
    const ProgramResult first = RunProgram({"sh", "-c", run});
    EXPECT_EQ(first.exitCode, 1) << "parallel counts the one failed line\n" << first.output;
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"a_x.mkv", "b_x.mkv", "d_x.mkv"}));
    const std::vector<std::string> firstLog = Lines(ReadFile(joblog));
    ASSERT_EQ(firstLog.size(), 5u) << ReadFile(joblog);
    const auto madeFirst = Identity(out + "/a_x.mkv");

    MakeClip(in + "/c.mp4");
    const ProgramResult resumed = RunProgram({"sh", "-c", run + "--resume-failed"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
    const std::vector<std::string> log = Lines(ReadFile(joblog));
    ASSERT_EQ(log.size(), firstLog.size() + 1) << "one line run again\n" << ReadFile(joblog);
    EXPECT_NE(log.back().find("c_x.mkv"), std::string::npos) << log.back();
    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"a_x.mkv", "b_x.mkv", "c_x.mkv", "d_x.mkv"}));
    EXPECT_EQ(Identity(out + "/a_x.mkv"), madeFirst) << "a line that succeeded is not run again";
    unsetenv("PARALLEL_SHELL");
}
}  // namespace

// Outputs written under a temporary name: only a run that succeeded puts
// its file in place; failures, Stop and a killed ffmpeg leave nothing behind
// and an older file as it was.

#include "app/core/temporaryoutput.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string U(const wxString& s)
{
    return s.utf8_string();
}

TEST(TemporaryOutput, NameIsHiddenBesideTheOutputWithItsExtension)
{
    struct Case
    {
        const char* output;
        const char* name;
    };
    const Case cases[] = {
        {"/out/clip_out.mp4", "/out/.clip_out.q-TAG.mp4"},
        {"/out/a.b.mkv", "/out/.a.b.q-TAG.mkv"},
        {"/out/.hidden.mp4", "/out/.hidden.q-TAG.mp4"},
        {"/out/noext", "/out/.noext.q-TAG"},
        {"rel.mp4", ".rel.q-TAG.mp4"},
        {"/out/caf\xc3\xa9 \"x\" $y.mp4", "/out/.caf\xc3\xa9 \"x\" $y.q-TAG.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(TemporaryOutput::NameFor(wxString::FromUTF8(c.output), "TAG")), c.name);

    // A name near the limit is shortened in its stem, never cut inside a
    // character, and keeps its extension.
    std::string stem;
    for (int i = 0; i < 120; ++i)
        stem += "\xc3\xa9";  // 240 bytes
    const std::string name = U(TemporaryOutput::NameFor(wxString::FromUTF8("/o/" + stem + ".mp4"), "TAG"));
    const std::string base = name.substr(3);
    EXPECT_LE(base.size(), 255u);
    EXPECT_EQ(base.substr(base.size() - 10), ".q-TAG.mp4");
    EXPECT_FALSE(wxString::FromUTF8(name.data(), name.size()).empty()) << "valid UTF-8";
}

TEST(TemporaryOutput, NotForOutputsThatBecomeSeveralFiles)
{
    const std::pair<const char*, bool> cases[] = {
        {"/out/a_out.mp4", true},        {"/out/100%/a.mkv", true},  {"/out/a_%03d.png", false},
        {"/out/a_%d.jpg", false},        {"/out/live.M3U8", false},  {"/out/a.mpd", false},
        {"/out/a.m3u8.mp4", true},
    };
    for (const auto& [path, suits] : cases)
        EXPECT_EQ(TemporaryOutput::Suits(path), suits) << path;
}

TEST(TemporaryOutput, CreateReservesAFreshNameEachTime)
{
    TempDir tmp;
    const wxString output = wxString::FromUTF8(tmp / "out.mp4");
    TemporaryOutput a, b;
    wxString error;
    ASSERT_TRUE(a.Create(output, error)) << error;
    ASSERT_TRUE(b.Create(output, error)) << error;
    EXPECT_NE(a.Path(), b.Path());
    for (const TemporaryOutput* t : {&a, &b})
    {
        struct stat info;
        ASSERT_EQ(lstat(t->Path().fn_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
    }
    EXPECT_EQ(ListFolder(tmp.path()).size(), 2u);
    EXPECT_FALSE(FileExists(tmp / "out.mp4"));

    TemporaryOutput c;
    EXPECT_FALSE(c.Create(wxString::FromUTF8(tmp / "missing/out.mp4"), error));
    EXPECT_EQ(error, wxString::FromUTF8(std::strerror(ENOENT)));  // the system's words, in the user's language
    EXPECT_FALSE(c.IsPending());
}

// Runs ffmpeg on `clip` into `temp`; with `killAfterMs` it is sent `signal`
// that long after its start. Returns the exit status, 128 + signal for a
// death by a signal.
int RunFfmpegInto(const std::vector<std::string>& args, int signal = 0, int killAfterMs = 0)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "r", stdin);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (signal)
    {
        usleep(killAfterMs * 1000);
        kill(pid, signal);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TemporaryOutput, OnlySuccessReplacesTheOlderFile)
{
    TempDir tmp;
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 1.0);
    const std::string older = "an older file the user chose to overwrite";
    // A real encode that takes a few seconds, to be stopped or killed in
    // the middle.
    const std::vector<std::string> slow = {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=60",
                                           "-vf", "realtime", "-c:v", "libx264"};
    struct Case
    {
        const char* what;
        std::vector<std::string> input;
        int signal;
        bool committed;
    };
    const Case cases[] = {
        {"success", {"-i", clip, "-c", "copy"}, 0, true},
        {"failure", {"-i", clip, "-vcodec", "nosuchcodec"}, 0, false},
        {"Stop (SIGINT)", slow, SIGINT, false},
        {"SIGKILL", slow, SIGKILL, false},
    };
    for (const Case& c : cases)
    {
        const std::string output = tmp / "out.mp4";
        WriteFile(output, older);
        SetModificationTime(output, 1000000000);
        {
            TemporaryOutput temp;
            wxString error;
            ASSERT_TRUE(temp.Create(wxString::FromUTF8(output), error)) << error;
            std::vector<std::string> args = {"ffmpeg", "-nostdin"};
            args.insert(args.end(), c.input.begin(), c.input.end());
            args.push_back("-y");
            args.push_back(temp.Path().utf8_string());
            const int status = RunFfmpegInto(args, c.signal, 800);
            // Until the end of the run the older file is untouched.
            EXPECT_EQ(ReadFile(output), older) << c.what;
            EXPECT_TRUE(FileExists(temp.Path().utf8_string())) << c.what;
            if (status == 0)
            {
                ASSERT_TRUE(temp.Commit(error)) << c.what << ": " << error;
                SetModificationTime(output, 1200000000);
            }
            else
            {
                temp.Discard();
            }
            EXPECT_EQ(status == 0, c.committed) << c.what << " exit " << status;
        }
        EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"clip.mp4", "out.mp4"})) << c.what;
        if (c.committed)
        {
            EXPECT_NE(ReadFile(output), older) << c.what;
            EXPECT_NEAR(ProbeDuration(output), 1.0, 0.1) << c.what;
            EXPECT_EQ(ModificationTime(output), 1200000000) << c.what;
        }
        else
        {
            EXPECT_EQ(ReadFile(output), older) << c.what;
            EXPECT_EQ(ModificationTime(output), 1000000000) << c.what;
        }
    }
}

TEST(TemporaryOutput, DestructorAndFailedCommitLeaveNothing)
{
    TempDir tmp;
    wxString error;
    {
        TemporaryOutput temp;
        ASSERT_TRUE(temp.Create(wxString::FromUTF8(tmp / "a.mp4"), error));
        WriteFile(temp.Path().utf8_string(), "partial");
    }
    EXPECT_TRUE(ListFolder(tmp.path()).empty()) << "destroyed without commit";

    // The output name is a folder: the rename fails and the temporary goes.
    ASSERT_EQ(mkdir((tmp / "b.mp4").c_str(), 0755), 0);
    WriteFile(tmp / "b.mp4/keep", "x");
    TemporaryOutput temp;
    ASSERT_TRUE(temp.Create(wxString::FromUTF8(tmp / "b.mp4"), error));
    EXPECT_FALSE(temp.Commit(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(temp.IsPending());
    EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"b.mp4"}));
    EXPECT_EQ(ReadFile(tmp / "b.mp4/keep"), "x");
}
}

namespace
{
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}

// A run that exited 0 but wrote nothing never leaves an empty file under the
// output's name, nor removes the older one there.
TEST(TemporaryOutput, NothingWrittenIsNeverCommitted)
{
    TempDir tmp;
    const std::string output = tmp / "out.mkv";
    WriteFile(output, "older");
    TemporaryOutput temp;
    wxString error;
    ASSERT_TRUE(temp.Create(wxString::FromUTF8(output), error));
    EXPECT_FALSE(temp.Commit(error));
    EXPECT_EQ(U(error), "ffmpeg wrote nothing");
    EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"out.mkv"});
    EXPECT_EQ(ReadFile(output), "older");
}

// The replaced file's permissions stay; a new output gets the usual ones.
TEST(TemporaryOutput, ReplacedOutputKeepsItsPermissions)
{
    TempDir tmp;
    const std::string replaced = tmp / "replaced.mkv";
    WriteFile(replaced, "older");
    ASSERT_EQ(chmod(replaced.c_str(), 0640), 0);
    const mode_t mask = umask(022);
    for (const std::string& output : {replaced, tmp / "new.mkv"})
    {
        TemporaryOutput temp;
        wxString error;
        ASSERT_TRUE(temp.Create(wxString::FromUTF8(output), error));
        WriteFile(U(temp.Path()), "newer");
        ASSERT_TRUE(temp.Commit(error)) << error;
        EXPECT_EQ(ReadFile(output), "newer");
    }
    umask(mask);
    EXPECT_EQ(ModeOf(replaced), 0640u);
    EXPECT_EQ(ModeOf(tmp / "new.mkv"), 0644u);
}

TEST(TemporaryOutput, TemporaryNames)
{
    const struct
    {
        const char* name;
        bool temporary;
    } cases[] = {
        {".clip_out.q-3kf9Zx.mp4", true},
        {".noext.q-AAAAAA", true},
        {".a.b.q-abc123.mkv", true},
        {".clip.q-3kf9Z.mp4", false},       // a tag of five
        {".clip.q-3kf9Z_.mp4", false},      // not a tag character
        {"clip.q-3kf9Zx.mp4", false},       // not hidden
        {".clip.q-3kf9Zx.mp4.part", false}, // more after the extension
        {".clip_out.mp4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryOutput::IsTemporaryName(c.name), c.temporary) << c.name;
    EXPECT_TRUE(TemporaryOutput::IsTemporaryName(
        TemporaryOutput::NameFor("/out/clip_out.mp4", "Ab12Cd").AfterLast('/')));
}

// What a program killed in the middle of a run left behind is removed by
// the next job into the folder; a temporary file still being written, and
// anything not of that form, stay.
TEST(TemporaryOutput, LeftoversOfDeadRunsAreRemoved)
{
    TempDir tmp;
    wxString error;
    // A program that dies (SIGKILL) while its temporary output is open.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        TemporaryOutput dying;
        if (!dying.Create(wxString::FromUTF8(tmp / "dead.mkv"), error))
            _exit(1);
        WriteFile(U(dying.Path()), "half an encode");
        if (write(ready[1], "x", 1) != 1)
            _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    TemporaryOutput running;
    ASSERT_TRUE(running.Create(wxString::FromUTF8(tmp / "running.mkv"), error));
    WriteFile(tmp / ".clip.q-3kf9Z.mp4", "not ours");
    WriteFile(tmp / "clip.q-3kf9Zx.mp4", "not ours");
    WriteFile(tmp / "clip.mkv", "the user's");
    ASSERT_EQ(mkdir((tmp / ".folder.q-AAAAAA.mkv").c_str(), 0755), 0);
    std::vector<std::string> before = ListFolder(tmp.path());
    ASSERT_EQ(before.size(), 6u);

    EXPECT_EQ(TemporaryOutput::RemoveLeftovers(wxString::FromUTF8(tmp.path())), 1);
    std::vector<std::string> after = ListFolder(tmp.path());
    EXPECT_EQ(after.size(), 5u);
    for (const std::string& name : after)
        EXPECT_EQ(name.rfind(".dead.", 0), std::string::npos) << name;
    EXPECT_TRUE(FileExists(U(running.Path())));
    EXPECT_EQ(TemporaryOutput::RemoveLeftovers(wxString::FromUTF8(tmp.path())), 0);
}

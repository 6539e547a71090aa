// Outputs written under a temporary name: only a run that succeeded puts
// its file in place; failures, Stop and a killed ffmpeg leave nothing behind
// and an older file as it was.

#include "engine/run/temporaryoutput.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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
        {"/out/clip_out.mp4", "/out/.clip_out.quorvid-4711-TAG.mp4"},
        {"/out/a.b.mkv", "/out/.a.b.quorvid-4711-TAG.mkv"},
        {"/out/.hidden.mp4", "/out/.hidden.quorvid-4711-TAG.mp4"},
        {"/out/noext", "/out/.noext.quorvid-4711-TAG"},
        {"rel.mp4", ".rel.quorvid-4711-TAG.mp4"},
        {"/out/caf\xc3\xa9 \"x\" $y.mp4", "/out/.caf\xc3\xa9 \"x\" $y.quorvid-4711-TAG.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(TemporaryOutput::NameFor(wxString::FromUTF8(c.output), 4711, "TAG")), c.name);

    // A name near the limit is shortened in its stem, never cut inside a
    // character, and keeps its extension.
    std::string stem;
    for (int i = 0; i < 120; ++i)
        stem += "\xc3\xa9";  // 240 bytes
    // The largest process number Linux gives has seven digits.
    const std::string name =
        U(TemporaryOutput::NameFor(wxString::FromUTF8("/o/" + stem + ".mp4"), 4194304, "Ab12Cd"));
    const std::string base = name.substr(3);
    EXPECT_LE(base.size(), 255u);
    EXPECT_GE(base.size(), 254u) << "shortened by no more than a character";
    EXPECT_EQ(base.substr(base.size() - 27), ".quorvid-4194304-Ab12Cd.mp4");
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
        {".clip_out.quorvid-4711-3kf9Zx.mp4", true},
        {".noext.quorvid-1-AAAAAA", true},
        {".a.b.quorvid-4194304-abc123.mkv", true},
        {"..quorvid-12-abc123.mkv", true},            // a stem shortened to nothing
        {".clip.quorvid-4711-3kf9Z.mp4", false},      // a tag of five
        {".clip.quorvid-4711-3kf9Z_.mp4", false},     // not a tag character
        {".clip.quorvid--3kf9Zx.mp4", false},         // no process
        {".clip.quorvid-0-3kf9Zx.mp4", false},        // no process is 0
        {".clip.quorvid-47a1-3kf9Zx.mp4", false},     // not a number
        {".clip.quorvid-12345678901-3kf9Zx.mp4", false},  // no process number is that long
        {"clip.quorvid-4711-3kf9Zx.mp4", false},      // not hidden
        {".clip.quorvid-4711-3kf9Zx.mp4.part", false},  // more after the extension
        {".quorvid-4711-3kf9Zx.mp4", false},          // no stem's dot
        {".clip_out.mp4", false},
        // What Quorvid used to write, and names of users' own files like it.
        {".clip_out.q-3kf9Zx.mp4", false},
        {".notes.q-backup.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryOutput::IsTemporaryName(c.name), c.temporary) << c.name;

    TemporaryOutput::NameMark mark;
    ASSERT_TRUE(TemporaryOutput::IsTemporaryName(
        TemporaryOutput::NameFor("/out/clip_out.mp4", 4711, "Ab12Cd").AfterLast('/'), &mark));
    EXPECT_EQ(mark.owner, 4711);
    EXPECT_EQ(mark.tag, "Ab12Cd");
    EXPECT_EQ(mark.AttributeValue(), "4711-Ab12Cd");
}

// Which output a temporary name is for, whichever process made it.
TEST(TemporaryOutput, TemporaryNamesOfAnOutput)
{
    std::string stem(250, 'x');
    const struct
    {
        const char* name;
        const char* output;
        bool its;
    } cases[] = {
        {".clip_out.quorvid-4711-3kf9Zx.mp4", "/out/clip_out.mp4", true},
        {".clip_out.quorvid-99-3kf9Zx.mp4", "/out/clip_out.mp4", true},
        {".clip_out.quorvid-4711-3kf9Zx.mkv", "/out/clip_out.mp4", false},
        {".clip.quorvid-4711-3kf9Zx.mp4", "/out/clip_out.mp4", false},
        {".clip_out.quorvid-4711-3kf9Zx.mp4", "/out/clip.mp4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryOutput::IsTemporaryNameOf(c.name, c.output), c.its) << c.name << " " << c.output;
    // A long name's shortened stem is still its own.
    const wxString output = wxString::FromUTF8("/out/" + stem + ".mp4");
    const wxString name = TemporaryOutput::NameFor(output, 123456, "Ab12Cd").AfterLast('/');
    EXPECT_TRUE(TemporaryOutput::IsTemporaryNameOf(name, output));
    EXPECT_FALSE(TemporaryOutput::IsTemporaryNameOf(name, wxString::FromUTF8("/out/y" + stem + ".mp4")));
}

namespace
{
// The mark's value on `path`; "" when it has none, "unsupported" where the
// file system keeps no extended attributes.
std::string MarkOf(const std::string& path)
{
    char value[64];
    const ssize_t size = getxattr(path.c_str(), TemporaryOutput::kMarkAttribute, value, sizeof value);
    if (size < 0)
        return errno == ENOTSUP ? "unsupported" : "";
    return std::string(value, size_t(size));
}
}

// The temporary file says it is Quorvid's in its name and, where the file
// system keeps them, in an extended attribute; the output put in place
// carries neither.
TEST(TemporaryOutput, OnlyTheTemporaryFileIsMarked)
{
    TempDir tmp;
    const std::string output = tmp / "out.mkv";
    TemporaryOutput temp;
    wxString error;
    ASSERT_TRUE(temp.Create(wxString::FromUTF8(output), error)) << error;
    TemporaryOutput::NameMark mark;
    ASSERT_TRUE(TemporaryOutput::IsTemporaryName(temp.Path().AfterLast('/'), &mark)) << temp.Path();
    EXPECT_EQ(mark.owner, long(getpid()));
    EXPECT_TRUE(temp.Path().AfterLast('/').StartsWith(wxString::Format(".out.quorvid-%d-", int(getpid()))));
    const std::string before = MarkOf(U(temp.Path()));
    if (before == "unsupported")
        GTEST_SKIP() << tmp.path() << " keeps no extended attributes";
    EXPECT_EQ(before, U(mark.AttributeValue()));
    WriteFile(U(temp.Path()), "data");
    ASSERT_TRUE(temp.Commit(error)) << error;
    EXPECT_EQ(MarkOf(output), "");
}

// Holds the folder syncs of commits while `held` is set, and notes what each
// covered: one commit's thread stops inside its sync while others commit.
namespace held
{
std::atomic<bool> hold{false};
std::mutex mutex;
std::vector<unsigned long long> covered;  // per sync, the renames it covers

void BeforeSync(const char*, unsigned long long renames)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        covered.push_back(renames);
    }
    while (hold)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

size_t Syncs()
{
    std::lock_guard<std::mutex> lock(mutex);
    return covered.size();
}
}  // namespace held

// Waits (without an event loop: commits run on their own threads) until
// `done` holds; false when it did not within the time.
static bool Eventually(const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; !done(); waited += 2)
    {
        if (waited >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(TemporaryOutput, ACommitEndsOnlyOnceItsRenameIsSyncedAndCloseOnesShareTheSync)
{
    TempDir dir;
    const wxString folder = wxString::FromUTF8(dir.path());
    std::vector<std::unique_ptr<TemporaryOutput>> temps;
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"})
    {
        temps.emplace_back(new TemporaryOutput);
        wxString error;
        ASSERT_TRUE(temps.back()->Create(folder + "/" + name, error)) << U(error);
        WriteFile(U(temps.back()->Path()), name);
    }
    held::covered.clear();
    held::hold = true;
    TemporaryOutput::s_beforeFolderSync = &held::BeforeSync;
    std::atomic<int> committed[3] = {{0}, {0}, {0}};  // 1: done, 2: failed
    std::vector<std::thread> threads;
    auto commit = [&](int i) {
        threads.emplace_back([&, i] {
            wxString error;
            committed[i] = temps[i]->Commit(error) ? 1 : 2;
        });
    };
    // The first commit's sync starts and is held; the other two rename
    // their files while it is.
    commit(0);
    EXPECT_TRUE(Eventually([] { return held::Syncs() == 1; }, 5000));
    for (int i : {1, 2})
    {
        commit(i);
        EXPECT_TRUE(Eventually([&] { return FileExists(dir / (i == 1 ? "b.mkv" : "c.mkv")); }, 5000));
    }
    // Renamed, but not yet on disk: no commit may say it is done, not even
    // the later ones, whose renames the held sync started before.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i : {0, 1, 2})
        EXPECT_EQ(committed[i], 0) << i;
    EXPECT_EQ(held::Syncs(), 1u);
    held::hold = false;
    for (std::thread& thread : threads)
        thread.join();
    TemporaryOutput::s_beforeFolderSync = nullptr;
    for (int i : {0, 1, 2})
        EXPECT_EQ(committed[i], 1) << i;
    // The held sync covered the first rename; one more covered both others.
    EXPECT_EQ(held::covered, (std::vector<unsigned long long>{1, 3}));
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv"}));
}

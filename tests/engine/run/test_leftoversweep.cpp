// What a job removes from an output folder before writing there: only the
// unfinished outputs that runs of Quorvid's which died left behind, never a
// user's file that looks like one, nor one that a run may still write.

#include "engine/run/leftoversweep.h"
#include "engine/run/temporaryoutput.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Its last write two minutes ago.
void Age(const std::string& path)
{
    SetModificationTime(path, std::time(nullptr) - 120);
}

bool KeepsAttributes(const std::string& folder)
{
    const std::string probe = folder + "/.probe";
    WriteFile(probe, "");
    const bool keeps = setxattr(probe.c_str(), "user.quorvid.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return keeps;
}

class LeftoverSweepTest : public ::testing::Test
{
protected:
    TempDir tmp;
    const std::string folder = tmp.path();
};

// Every kind of file that must stay, beside the real leftovers that must go.
TEST_F(LeftoverSweepTest, OnlyAbandonedUnfinishedOutputsOfOursAreRemoved)
{
    Names kept, users;
    auto user = [&](const std::string& name) {
        WriteFile(tmp / name, "the user's own");
        Age(tmp / name);
        kept.push_back(name);
        users.push_back(name);
    };
    // Users' files whose names look like what Quorvid used to write.
    for (const char* name : {".notes.q-backup.txt", ".thesis.q-draft1.odt", ".config.q-ABCDEF", ".x.q-000001.jpg",
                             ".clip_out.q-3kf9Zx.mp4", ".a.q-AAAAAA"})
        user(name);
    // Quorvid's name, near enough: a user's file, never a leftover.
    for (const char* name :
         {".clip.quorvid-4711-3kf9Z.mp4", ".clip.quorvid-x-3kf9Zx.mp4", "clip.quorvid-4711-3kf9Zx.mp4"})
        user(name);
    const bool attributes = KeepsAttributes(folder);
    if (attributes)
    {
        // The name's form without the mark that goes with it.
        user(".clip.quorvid-4711-3kf9Zx.mp4");
        user(".clip.quorvid-4712-3kf9Zx.mkv");
        ASSERT_EQ(setxattr((tmp / ".clip.quorvid-4712-3kf9Zx.mkv").c_str(), TemporaryOutput::kMarkAttribute,
                           "4711-3kf9Zx", 11, 0),
                  0);
    }
    // Not a regular file.
    ASSERT_EQ(mkdir((tmp / ".folder.quorvid-4711-AAAAAA.mkv").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((tmp / ".pipe.quorvid-4711-AAAAAA.mkv").c_str(), 0644), 0);
    kept.push_back(".folder.quorvid-4711-AAAAAA.mkv");
    kept.push_back(".pipe.quorvid-4711-AAAAAA.mkv");

    // Real leftovers that must stay: one written to within the last minute
    // (a run on another computer may hold it), one still being written here
    // (locked), one of another user.
    kept.push_back(NameOf(LeaveUnfinishedOutput(tmp / "recent.mkv")));
    TemporaryOutput running;
    wxString error;
    ASSERT_TRUE(running.Create(W(tmp / "running.mkv"), error)) << error;
    Age(U(running.Path()));
    kept.push_back(NameOf(U(running.Path())));
    if (geteuid() == 0)
    {
        const std::string others = LeaveUnfinishedOutput(tmp / "others.mkv");
        ASSERT_EQ(chown(others.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
        Age(others);
        kept.push_back(NameOf(others));
    }
    // And the real leftovers, one with a name shortened to fit.
    Names removed;
    for (const std::string& output : {tmp / "dead.mkv", tmp / (std::string(250, 'l') + ".mp4")})
    {
        const std::string path = LeaveUnfinishedOutput(output);
        ASSERT_FALSE(path.empty());
        Age(path);
        removed.push_back(NameOf(path));
    }
    Names before = kept;
    before.insert(before.end(), removed.begin(), removed.end());
    std::sort(before.begin(), before.end());
    ASSERT_EQ(ListFolder(folder), before);

    LeftoverSweep sweep(W(folder));
    EXPECT_EQ(sweep.Removed(), 2);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(ListFolder(folder), kept);
    for (const std::string& name : users)
        EXPECT_EQ(ReadFile(tmp / name), "the user's own") << name;
    // Nothing more goes the next time.
    EXPECT_EQ(LeftoverSweep(W(folder)).Removed(), 0);
    EXPECT_EQ(ListFolder(folder), kept);
}

// Written to within the last minute, a leftover goes only before a run
// into the very output it was for, and still only when no run holds it.
TEST_F(LeftoverSweepTest, ARecentLeftoverGoesWhenItsOutputIsAboutToBeWritten)
{
    const std::string recent = LeaveUnfinishedOutput(tmp / "b.mkv");
    TemporaryOutput running;
    wxString error;
    ASSERT_TRUE(running.Create(W(tmp / "b.mkv"), error)) << error;
    LeftoverSweep sweep(W(folder));
    EXPECT_EQ(sweep.Removed(), 0);
    ASSERT_EQ(ListFolder(folder).size(), 2u);

    for (const char* other : {"a.mkv", "b.mp4", "bb.mkv"})
        sweep.RemoveRecentOf(W(tmp / other));
    EXPECT_EQ(sweep.Removed(), 0);
    EXPECT_TRUE(FileExists(recent));

    sweep.RemoveRecentOf(W(tmp / "b.mkv"));
    EXPECT_EQ(sweep.Removed(), 1);
    EXPECT_FALSE(FileExists(recent));
    EXPECT_TRUE(FileExists(U(running.Path()))) << "a run holds it";
    EXPECT_EQ(ListFolder(folder), Names{NameOf(U(running.Path()))});
}

// A leftover's lock is the run's: a program that is still writing it
// (another Quorvid) keeps it however old its last write.
TEST_F(LeftoverSweepTest, AFileAnotherProgramHoldsLockedStays)
{
    const std::string path = LeaveUnfinishedOutput(tmp / "held.mkv");
    Age(path);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const pid_t holder = fork();
    if (holder == 0)
    {
        pause();
        _exit(0);
    }
    close(fd);  // the lock stays with the other program's copy
    EXPECT_EQ(LeftoverSweep(W(folder)).Removed(), 0);
    EXPECT_TRUE(FileExists(path));
    kill(holder, SIGKILL);
    int status;
    waitpid(holder, &status, 0);
    EXPECT_EQ(LeftoverSweep(W(folder)).Removed(), 1);
    EXPECT_FALSE(FileExists(path));
}
}

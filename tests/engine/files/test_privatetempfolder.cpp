// Private temporary folders (Try's samples, a join's list): removed with
// their object, and at a later start when the program that made one is
// gone; never one in use, nor anything else in the temporary folder.

#include "engine/files/privatetempfolder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::string NameOf(const wxString& path) { return path.AfterLast('/').utf8_string(); }

bool FolderExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A program that makes a private folder in `parent` with a sample in it;
// with `die` it is killed (SIGKILL) there, else it stays until `Reap`.
struct Maker
{
    pid_t pid = -1;
    std::string folder;

    Maker(const std::string& parent, bool die)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close(ready[0]);
            PrivateTempFolder made(W(parent));
            const std::string path = made.GetPath().utf8_string();
            WriteFile(path + "/clip_x.mkv", "a sample");
            if (write(ready[1], path.data(), path.size()) != ssize_t(path.size()))
                _exit(1);
            close(ready[1]);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char buffer[4096];
        ssize_t got;
        while ((got = read(ready[0], buffer, sizeof buffer)) > 0)
            folder.append(buffer, size_t(got));
        close(ready[0]);
        if (die)
            Reap();
    }
    ~Maker() { Reap(); }
    void Reap()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
        pid = -1;
    }
};

TEST(PrivateTempFolder, IsPrivateHoldsItsOwnerAndGoesWithItsObject)
{
    TempDir parent;
    std::string path;
    {
        PrivateTempFolder folder(W(parent.path()));
        ASSERT_TRUE(folder.IsOk());
        path = folder.GetPath().utf8_string();
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(ReadFile(path + "/" + PrivateTempFolder::kOwnerFileName), std::to_string(getpid()) + "\n");
        WriteFile(path + "/sample.mkv", "x");
    }
    EXPECT_FALSE(FolderExists(path));
    EXPECT_EQ(ListFolder(parent.path()), Names{});
}

// At a start, only the folders of Quorvids that are gone are removed.
TEST(PrivateTempFolder, OnlyFoldersOfProgramsThatAreGoneAreRemoved)
{
    TempDir parent;
    const std::string tmp = parent.path();
    Names kept;
    // Folders in use: one of a program that runs, one of this one.
    Maker running(tmp, false);
    kept.push_back(NameOf(W(running.folder)));
    PrivateTempFolder ours(W(tmp));
    kept.push_back(NameOf(ours.GetPath()));
    // Look-alikes: what an older Quorvid or a user made, and the forms a
    // folder of ours never has.
    auto folder = [&](const std::string& name, mode_t mode, const char* owner) {
        ASSERT_EQ(mkdir((tmp + "/" + name).c_str(), 0700), 0);
        if (owner)
            WriteFile(tmp + "/" + name + "/" + PrivateTempFolder::kOwnerFileName, owner);
        WriteFile(tmp + "/" + name + "/keep.txt", "the user's");
        ASSERT_EQ(chmod((tmp + "/" + name).c_str(), mode), 0);
        kept.push_back(name);
    };
    folder("quorvid-Abc123", 0700, nullptr);     // no owner file
    folder("quorvid-Abc124", 0700, "");          // one being made: nothing in it yet
    folder("quorvid-Abc125", 0755, "4711\n");    // not private
    folder("quorvid-test-Abc126", 0700, "4711\n");
    folder("quorvid-Abc12", 0700, "4711\n");
    folder("Quorvid-Abc127", 0700, "4711\n");
    WriteFile(tmp + "/quorvid-Abc128", "a file");
    kept.push_back("quorvid-Abc128");
    // A link named like ours to the folder of a program that is gone.
    TempDir elsewhere;
    Maker behindLink(elsewhere.path(), true);
    ASSERT_EQ(symlink(behindLink.folder.c_str(), (tmp + "/quorvid-Lnk129").c_str()), 0);
    kept.push_back("quorvid-Lnk129");
    if (geteuid() == 0)
    {
        // Another user's, whose program is gone.
        Maker others(tmp, true);
        ASSERT_EQ(chown(others.folder.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
        kept.push_back(NameOf(W(others.folder)));
    }
    // What must go: the folders of two programs that were killed.
    Maker dead1(tmp, true), dead2(tmp, true);
    ASSERT_TRUE(FileExists(dead1.folder + "/clip_x.mkv"));
    Names before = kept;
    before.push_back(NameOf(W(dead1.folder)));
    before.push_back(NameOf(W(dead2.folder)));
    std::sort(before.begin(), before.end());
    ASSERT_EQ(ListFolder(tmp), before);

    EXPECT_EQ(PrivateTempFolder::RemoveAbandoned(W(tmp)), 2);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(ListFolder(tmp), kept);
    EXPECT_EQ(ReadFile(behindLink.folder + "/clip_x.mkv"), "a sample") << "a link is never followed";
    EXPECT_EQ(ReadFile(running.folder + "/clip_x.mkv"), "a sample");
    EXPECT_EQ(ReadFile(tmp + "/quorvid-Abc123/keep.txt"), "the user's");

    // Once its program is gone, the running one's goes too.
    running.Reap();
    EXPECT_EQ(PrivateTempFolder::RemoveAbandoned(W(tmp)), 1);
    EXPECT_FALSE(FolderExists(running.folder));
    EXPECT_TRUE(FolderExists(ours.GetPath().utf8_string()));
    EXPECT_EQ(ListFolder(tmp).size(), kept.size() - 1);
}
}

// Output-file checks, numbered names and the file error messages.

#include "engine/files/outputfiles.h"
#include "tests/support/testsupport.h"
#include "tests/engine/logrecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// Tests the checks made before an output file is written, the choice of a numbered name when the
// wanted one is taken, and the wording of file errors. The permission checks run in a forked
// child, which sends its result, error text and log back through a pipe. Under root the child
// takes this number as both user and group, and the test's own files and folders are handed to the
// same ids beforehand. Without root everything keeps the current user. The other tests call the
// functions directly.
const uid_t kNobody = 65534;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Starts out as a refusal with no text, which is what a caller gets when the pipe cannot be made
// or the child sends nothing.
struct CheckOutcome
{
    bool ok = false;
    std::string error;                // what the check says went wrong
    std::vector<std::string> logged;  // what reached the log by itself
};

// access(), behind the permission probes, grants root everything. Running
// the check in a child that has become "nobody" makes a refusal real even
// when the tests run as root.
CheckOutcome CanWriteFileAsUser(const wxFileName& name)
{
    CheckOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0)
    {
        ADD_FAILURE() << "pipe failed";
        return outcome;
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // The order counts: groups and group id go first, because once the user id is given up the
        // process may no longer change them. All three user ids are set, so root cannot be
        // regained. Exit code 3 tells the parent that this step failed.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(3);
        // The answer, the error, then what was logged, each ended by a NUL.
        std::string report;
        {
            // The recorder must exist before the check runs, or messages logged by the check would
            // escape it. The block ends it before the report is sent.
            LogRecorder log;
            wxString error;
            report += OutputFiles::CanWriteFile(name, error) ? '1' : '0';
            report += error.utf8_string();
            // Appended as a single character, since a string literal holding only a NUL would add
            // nothing. A refusal with one logged message becomes 0, the error, NUL, the message,
            // NUL.
            report += '\0';
            for (const wxString& logged : log.Errors())
            {
                report += logged.utf8_string();
                report += '\0';
            }
        }
        const char* data = report.data();
        size_t left = report.size();
        // A pipe may take only part of the data, so the rest is sent in further rounds.
        while (left > 0)
        {
            const ssize_t n = write(fds[1], data, left);
            if (n <= 0)
                _exit(4);
            data += n;
            left -= size_t(n);
        }
        // Leaves without the exit handlers and without flushing output buffers copied from the
        // parent by fork; otherwise the test program's own output could appear twice.
        _exit(0);
    }
    // The parent must drop its copy of the writing end, or the read loop below would never see the
    // end of the data.
    close(fds[1]);
    std::string report;
    char chunk[4096];
    ssize_t n;
    // Reads to the end before waiting for the child. Waiting first could block both for ever if
    // the report were larger than the pipe holds.
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, size_t(n));
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "check process failed";
    if (report.empty())
        return outcome;
    outcome.ok = report[0] == '1';
    // Text starts after the result digit, and only the piece that starts at 1 is the error. For a
    // success with no log the report is 1 and a NUL: the error is empty, start moves to 2 and the
    // loop ends with nothing logged.
    size_t start = 1;
    for (size_t end; (end = report.find('\0', start)) != std::string::npos; start = end + 1)
    {
        if (start == 1)
            outcome.error = report.substr(start, end - start);
        else
            outcome.logged.push_back(report.substr(start, end - start));
    }
    return outcome;
}

// A folder the checking user owns.
void MakeOwnFolder(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
}

// The mode is set last, because a file already at 0444 could not be filled by an ordinary user.
// Using chmod also makes the mode exact, whatever the umask.
void MakeOwnFile(const std::string& path, mode_t mode)
{
    WriteFile(path, "original");
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

TEST(CanWriteFile, ChecksInOrderAndReportsTheFirstFailure)
{
    TempDir tmp;
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);  // reachable for the checking user
    const std::string own = tmp / "own";
    MakeOwnFolder(own);
    MakeOwnFile(own + "/existing.mp4", 0644);
    MakeOwnFile(own + "/readonly.mp4", 0444);
    const std::string locked = tmp / "locked";
    // Not handed over to the checking user, and it need not be: 0555 gives write permission to
    // neither the owner nor others, so the check is refused with or without root.
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    // Taken before the checks so that the end of the test can show the file was not touched by
    // them.
    const long long stamp = ModificationTime(own + "/readonly.mp4");

    struct Case
    {
        std::string path;
        bool ok;
        std::string error;
    };
    const Case cases[] = {
        {own + "/new.mp4", true, ""},
        {own + "/existing.mp4", true, ""},
        {own + "/missing/new.mp4", false,
         "Error - folder does not exist:\n" + own + "/missing/new.mp4\n"},
        {locked + "/new.mp4", false,
         "Error - no write permission on this folder:\n" + locked + "/new.mp4\n"},
        {own + "/readonly.mp4", false,
         "Error - File is in use, or you do not have write permission:\n" + own +
             "/readonly.mp4\n"},
    };
    for (const Case& c : cases)
    {
        const CheckOutcome outcome = CanWriteFileAsUser(wxFileName(W(c.path)));
        EXPECT_EQ(outcome.ok, c.ok) << c.path;
        EXPECT_EQ(outcome.error, c.error) << c.path;
        EXPECT_EQ(outcome.logged, std::vector<std::string>{}) << c.path << ": the caller reports it";
    }

    // A default wxFileName has an empty path, so the message ends in two line breaks: the one
    // before the path and the one after it.
    const CheckOutcome invalid = CanWriteFileAsUser(wxFileName());
    EXPECT_FALSE(invalid.ok);
    EXPECT_EQ(invalid.error, "Error - invalid filename:\n\n");
    EXPECT_EQ(invalid.logged, std::vector<std::string>{});

    // The probes neither created nor changed anything.
    EXPECT_EQ(ListFolder(own), (std::vector<std::string>{"existing.mp4", "readonly.mp4"}));
    EXPECT_EQ(ListFolder(locked), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(own + "/existing.mp4"), "original");
    EXPECT_EQ(ReadFile(own + "/readonly.mp4"), "original");
    EXPECT_EQ(ModificationTime(own + "/readonly.mp4"), stamp);
}

TEST(MakeNumberedVersion, TakesFirstFreeNumber)
{
    struct Case
    {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string name;
        bool ok;
        std::string result;
    };
    // The first gap wins: with 1 and 3 taken, a.mkv becomes a(2).mkv. A number already in the name
    // is plain text, so name(3).mp4 becomes name(3)(1).mp4. A name that is free stays as it is and
    // still counts as success. Both dangling links hold their names, so that case moves on to 2.
    const Case cases[] = {
        {{"a.mkv", "a(1).mkv", "a(3).mkv"}, {}, "a.mkv", true, "a(2).mkv"},
        {{"name(3).mp4"}, {}, "name(3).mp4", true, "name(3)(1).mp4"},
        {{"clip"}, {}, "clip", true, "clip(1)"},
        // Any entry holds its name: a folder, and (below) a dangling link.
        {{"a.mkv"}, {"a(1).mkv"}, "a.mkv", true, "a(2).mkv"},
        {{}, {}, "dangling.mkv", true, "dangling(2).mkv"},
        {{}, {}, "absent.mkv", true, "absent.mkv"},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so files left by one cannot take numbers from the next.
        TempDir tmp;
        for (const std::string& file : c.files)
            WriteFile(tmp / file, "x");
        for (const std::string& folder : c.folders)
            ASSERT_EQ(mkdir((tmp / folder).c_str(), 0755), 0);
        // Links to nowhere at "dangling.mkv" and "dangling(1).mkv".
        for (const char* link : {"dangling.mkv", "dangling(1).mkv"})
            ASSERT_EQ(symlink((tmp / "nowhere").c_str(), (tmp / link).c_str()), 0);
        wxFileName name(W(tmp / c.name));
        EXPECT_EQ(OutputFiles::MakeNumberedVersion(name), c.ok) << c.name;
        EXPECT_EQ(name.GetFullPath(), W(tmp / c.result)) << c.name;
    }
}

TEST(MakeNumberedVersion, FailsWhenAllNumbersAreTaken)
{
    TempDir tmp;
    WriteFile(tmp / "full.mp4", "x");
    // Takes each number from 1 to 9999 with an empty file, so this bound must follow the highest
    // number MakeNumberedVersion tries.
    for (int n = 1; n <= 9999; ++n)
    {
        const int fd = open((tmp / ("full(" + std::to_string(n) + ").mp4")).c_str(),
                            O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    wxFileName name(W(tmp / "full.mp4"));
    EXPECT_FALSE(OutputFiles::MakeNumberedVersion(name));
    // The name is changed in place on success, so a failure must leave it as it was.
    EXPECT_EQ(name.GetFullPath(), W(tmp / "full.mp4"));
}

TEST(FileMessages, NamePathVerbatim)
{
    // A percent sign in a name must not be read as a format.
    EXPECT_EQ(OutputFiles::OpenFailedText("/srv/100%s done.txt"), "Error - Failed to open file:\n/srv/100%s done.txt");
    EXPECT_EQ(OutputFiles::FileWriteErrorText("/srv/list %d.txt"), "Error Writing to File:\n/srv/list %d.txt");
}
} // namespace

// Text files and sh scripts written line by line: UTF-8, LF, the owner may
// run a script, and a line that never reaches the disk is noticed.

#include "app/core/scriptfile.h"
#include "tests/support/testsupport.h"
#include "tests/unit/logrecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST(ScriptWriter, WritesShHeaderUtf8LinesAndIsExecutable)
{
    TempDir dir;
    const std::string path = dir / "script.sh";
    // An older, longer script of the same name is replaced as a whole.
    WriteFile(path, std::string(500, 'x') + "\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ScriptWriter script;
    ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened);
    EXPECT_TRUE(script.WriteLine(wxString::FromUTF8("ffmpeg -i \"/in/Ünï 日本.mp4\" -y \"/o/x.mkv\"")));
    EXPECT_TRUE(script.WriteLine("echo '%PATH%'"));
    EXPECT_TRUE(script.Close());

    EXPECT_EQ(ReadFile(path), "#!/bin/sh\n"
                              "ffmpeg -i \"/in/\xc3\x9cn\xc3\xaf \xe6\x97\xa5\xe6\x9c\xac.mp4\" -y \"/o/x.mkv\"\n"
                              "echo '%PATH%'\n");
    // The owner may now run it; the other permission bits stay as they were.
    EXPECT_EQ(ModeOf(path) & 07777, 0740u);
}

TEST(ScriptWriter, NewScriptRunsByItsName)
{
    TempDir dir;
    const std::string path = dir / "new.sh";
    ScriptWriter script;
    ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened);
    EXPECT_TRUE(script.WriteLine("echo ran \"$0\""));
    EXPECT_TRUE(script.Close());
    EXPECT_TRUE(ModeOf(path) & S_IXUSR);
    const ProgramResult run = RunProgram({path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "ran " + path + "\n");
}

// A name that leads to a device is no file to save into: the device itself
// is refused and keeps its mode; a link to it is replaced by the file.
TEST(TextFileWriter, DeviceIsRefusedAndALinkToItReplaced)
{
    TempDir dir;
    const std::string link = dir / "full.sh";
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    const mode_t deviceMode = ModeOf("/dev/full");
    {
        LogRecorder log;
        ScriptWriter script;
        EXPECT_EQ(script.Open("/dev/full"), ScriptWriter::OpenFailed);
        EXPECT_TRUE(script.Close());
        EXPECT_FALSE(log.Errors().empty());
    }
    ScriptWriter script;
    ASSERT_EQ(script.Open(wxString::FromUTF8(link)), ScriptWriter::Opened);
    EXPECT_TRUE(script.WriteLine("ffmpeg"));
    EXPECT_TRUE(script.Close());
    EXPECT_EQ(ReadFile(link), "#!/bin/sh\nffmpeg\n");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ModeOf("/dev/full"), deviceMode);
}

// A save that fails at any line leaves nothing of itself behind, and a file
// it was to replace keeps its text; only a complete save replaces it.
TEST(TextFileWriter, FailedSaveLeavesNothingAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string old = dir / "old.sh";
    WriteFile(old, "#!/bin/sh\necho old\n");
    ASSERT_EQ(chmod(old.c_str(), 0750), 0);
    for (const std::string& name : {std::string("new.sh"), std::string("old.sh")})
    {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        LogRecorder log;
        {
            FileSizeLimit limit(12);
            ScriptWriter script;
            ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened);
            EXPECT_FALSE(script.WriteLine("ffmpeg -i a.mp4 -y b.mkv"));
            EXPECT_FALSE(script.Close());
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
        EXPECT_EQ(ReadFile(old), "#!/bin/sh\necho old\n");
        {
            // The header alone does not fit: the open reports it, nothing stays.
            FileSizeLimit limit(4);
            ScriptWriter script;
            EXPECT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::WriteFailed);
            EXPECT_FALSE(script.Close());
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
        {
            // Abandoned without Close: nothing stays either.
            ScriptWriter script;
            ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened);
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
    }
    // A complete save replaces the file and keeps its permissions.
    ScriptWriter script;
    ASSERT_EQ(script.Open(wxString::FromUTF8(old)), ScriptWriter::Opened);
    EXPECT_TRUE(script.WriteLine("echo new"));
    EXPECT_TRUE(script.Close());
    EXPECT_EQ(ReadFile(old), "#!/bin/sh\necho new\n");
    EXPECT_EQ(ModeOf(old) & 07777, mode_t(0750 | S_IXUSR));
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
}

// A file made new never follows or replaces what holds its name.
TEST(TextFileWriter, CreateNewRefusesAnyExistingEntry)
{
    TempDir dir;
    const std::string dangling = dir / "list.txt";
    ASSERT_EQ(symlink((dir / "target.txt").c_str(), dangling.c_str()), 0);
    LogRecorder log;
    TextFileWriter writer;
    EXPECT_FALSE(writer.Open(wxString::FromUTF8(dangling), TextFileWriter::CreateNew));
    EXPECT_FALSE(FileExists(dir / "target.txt"));
    WriteFile(dir / "taken.txt", "mine");
    EXPECT_FALSE(writer.Open(wxString::FromUTF8(dir / "taken.txt"), TextFileWriter::CreateNew));
    EXPECT_EQ(ReadFile(dir / "taken.txt"), "mine");

    ASSERT_TRUE(writer.Open(wxString::FromUTF8(dir / "fresh.txt"), TextFileWriter::CreateNew));
    EXPECT_TRUE(writer.Write("file 'a'\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFile(dir / "fresh.txt"), "file 'a'\n");
    {
        FileSizeLimit limit(4);
        ASSERT_TRUE(writer.Open(wxString::FromUTF8(dir / "failed.txt"), TextFileWriter::CreateNew));
        EXPECT_FALSE(writer.Write("file 'a'\n"));
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_FALSE(FileExists(dir / "failed.txt"));
}

// The descriptor under the writer's stream, found by the folder its file
// is in (the text goes to a temporary name until the save completes).
int DescriptorIn(const std::string& folder)
{
    for (const std::string& fd : ListFolder("/proc/self/fd"))
    {
        char target[4096];
        const ssize_t n = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target);
        if (n > 0 && std::string(target, size_t(n)).rfind(folder + "/", 0) == 0)
            return std::stoi(fd);
    }
    return -1;
}

// A close that fails (here: its descriptor is already gone) is reported,
// and the stream is never closed a second time.
TEST(TextFileWriter, FailedCloseIsReportedAndNotRepeated)
{
    TempDir dir;
    const std::string path = dir / "list.txt";
    LogRecorder log;
    {
        TextFileWriter text;
        ASSERT_TRUE(text.Open(wxString::FromUTF8(path)));
        EXPECT_TRUE(text.Write("file '/v/a.mp4'\n"));
        const int fd = DescriptorIn(dir.path());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(close(fd), 0);
        EXPECT_FALSE(text.Close());
        EXPECT_TRUE(text.Close()) << "nothing left to close";
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("list.txt"), wxNOT_FOUND);
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{}) << "a failed save leaves nothing";
}

TEST(TextFileWriter, MissingFolderIsAnOpenFailure)
{
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir / "no-such-folder/script.sh");
    LogRecorder log;
    ScriptWriter script;
    EXPECT_EQ(script.Open(path), ScriptWriter::OpenFailed);
    EXPECT_FALSE(script.WriteLine("ffmpeg"));
    EXPECT_TRUE(script.Close());
    EXPECT_FALSE(log.Errors().empty()) << "wx tells the system error";
    EXPECT_FALSE(FileExists(dir / "no-such-folder/script.sh"));
}
}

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

// A full device accepts the open but not the bytes: every writer says so at
// once, and a device reached by name or through a link keeps its mode.
TEST(TextFileWriter, FullDeviceIsAWriteFailure)
{
    TempDir dir;
    const std::string link = dir / "full.sh";
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    const mode_t deviceMode = ModeOf("/dev/full");

    for (const std::string& path : {std::string("/dev/full"), link})
    {
        SCOPED_TRACE(path);
        LogRecorder log;
        TextFileWriter text;
        ASSERT_TRUE(text.Open(wxString::FromUTF8(path)));
        EXPECT_FALSE(text.Write("file '/v/a.mp4'\n"));
        text.Close();

        ScriptWriter script;
        EXPECT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::WriteFailed);
        EXPECT_FALSE(script.WriteLine("ffmpeg"));
        script.Close();
        EXPECT_EQ(ModeOf("/dev/full"), deviceMode);
    }
}

// The descriptor under the writer's stream, found by the file it names.
int DescriptorOf(const std::string& path)
{
    for (const std::string& fd : ListFolder("/proc/self/fd"))
    {
        char target[4096];
        const ssize_t n = readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target);
        if (n > 0 && std::string(target, size_t(n)) == path)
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
        const int fd = DescriptorOf(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(close(fd), 0);
        EXPECT_FALSE(text.Close());
        EXPECT_TRUE(text.Close()) << "nothing left to close";
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("list.txt"), wxNOT_FOUND);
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

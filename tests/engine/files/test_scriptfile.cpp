// Text files and sh scripts written line by line: UTF-8, LF, the owner may
// run a script, and a line that never reaches the disk is noticed.

#include "engine/files/scriptfile.h"
#include "tests/support/testsupport.h"
#include "tests/engine/logrecorder.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/intl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace
{
using Texts = std::vector<std::string>;

// What the writer has to say, taken from it, as UTF-8.
template <class Writer>
Texts Taken(Writer& writer)
{
    Texts texts;
    for (const wxString& text : writer.TakeErrors())
        texts.push_back(text.utf8_string());
    return texts;
}

std::string FullDisk(const std::string& path)
{
    return "failed to flush the file '" + path + "'" + SystemReason(EFBIG);
}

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
        EXPECT_EQ(Taken(script), Texts{"can't open file '/dev/full'" + SystemReason(EINVAL)});
        EXPECT_EQ(log.Errors(), std::vector<wxString>{}) << "its caller reports it";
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
            EXPECT_EQ(Taken(script), Texts{});
            EXPECT_FALSE(script.WriteLine("ffmpeg -i a.mp4 -y b.mkv"));
            EXPECT_EQ(Taken(script), Texts{FullDisk(path)});
            // The failure is said once, at the line that failed.
            EXPECT_FALSE(script.Close());
            EXPECT_EQ(Taken(script), Texts{});
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
        EXPECT_EQ(ReadFile(old), "#!/bin/sh\necho old\n");
        {
            // The header alone does not fit: the open reports it, nothing stays.
            FileSizeLimit limit(4);
            ScriptWriter script;
            EXPECT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::WriteFailed);
            EXPECT_EQ(Taken(script), Texts{FullDisk(path)});
            EXPECT_FALSE(script.Close());
            EXPECT_EQ(Taken(script), Texts{});
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
        {
            // Abandoned without Close: nothing stays either.
            ScriptWriter script;
            ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened);
        }
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"old.sh"});
        EXPECT_EQ(log.Errors(), std::vector<wxString>{}) << "the writer reports nothing itself";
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
    // A new save starts without the last one's reasons.
    EXPECT_FALSE(writer.Open(wxString::FromUTF8(dir / "taken.txt"), TextFileWriter::CreateNew));
    EXPECT_EQ(ReadFile(dir / "taken.txt"), "mine");
    EXPECT_EQ(Taken(writer), Texts{"can't open file '" + dir / "taken.txt" + "'" + SystemReason(EEXIST)});
    EXPECT_EQ(writer.FirstErrorCode(), EEXIST);

    ASSERT_TRUE(writer.Open(wxString::FromUTF8(dir / "fresh.txt"), TextFileWriter::CreateNew));
    EXPECT_EQ(writer.FirstErrorCode(), 0);
    EXPECT_TRUE(writer.Write("file 'a'\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Taken(writer), Texts{});
    EXPECT_EQ(ReadFile(dir / "fresh.txt"), "file 'a'\n");
    {
        FileSizeLimit limit(4);
        ASSERT_TRUE(writer.Open(wxString::FromUTF8(dir / "failed.txt"), TextFileWriter::CreateNew));
        EXPECT_FALSE(writer.Write("file 'a'\n"));
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_EQ(Taken(writer), Texts{FullDisk(dir / "failed.txt")});
    EXPECT_EQ(writer.FirstErrorCode(), EFBIG);
    EXPECT_FALSE(FileExists(dir / "failed.txt"));
    EXPECT_EQ(log.Errors(), std::vector<wxString>{});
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
        EXPECT_EQ(Taken(text), Texts{"can't write file '" + path + "'" + SystemReason(EBADF)});
        EXPECT_TRUE(text.Close()) << "nothing left to close";
        EXPECT_EQ(Taken(text), Texts{});
    }
    EXPECT_EQ(log.Errors(), std::vector<wxString>{});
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
    EXPECT_EQ(Taken(script), Texts{"can't open file '" + path.utf8_string() + "'" + SystemReason(ENOENT)});
    EXPECT_EQ(log.Errors(), std::vector<wxString>{});
    EXPECT_FALSE(FileExists(dir / "no-such-folder/script.sh"));
}

// What wx's log makes of a system error, the oracle for the writer's texts.
wxString WxWouldLog(const wxString& what, int code)
{
    LogRecorder log;
    wxLogSysError(code, "%s", what);
    return log.Errors().empty() ? wxString() : log.Errors().back();
}

// The writer's reasons read word for word as the system errors wx logs
// itself, in the user's language too: a user sees them as before.
TEST(TextFileWriter, ReasonsReadAsWxWordsASystemError)
{
    TempDir dir;
    const wxString missing = wxString::FromUTF8(dir / "no-such-folder/list.txt");
    const wxString full = wxString::FromUTF8(dir / "full.txt");
    const struct Case
    {
        wxLanguage language;
        const char* errorWord;  // wx's word before the error number
    } cases[] = {{wxLANGUAGE_DEFAULT, "error"}, {wxLANGUAGE_GERMAN, "Fehler"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.errorWord);
        std::unique_ptr<wxLocale> locale;
        if (c.language != wxLANGUAGE_DEFAULT)
        {
            locale.reset(new wxLocale(c.language));
            ASSERT_TRUE(locale->IsOk()) << "de_DE.UTF-8 is not installed; scripts/deps.sh --test generates it";
        }
        TextFileWriter writer;
        EXPECT_FALSE(writer.Open(missing, TextFileWriter::CreateNew));
        const wxString cannotOpen = WxWouldLog(wxString::Format(wxGetTranslation("can't open file '%s'"), missing), ENOENT);
        EXPECT_EQ(writer.TakeErrors(), wxArrayString(1, &cannotOpen));
        EXPECT_NE(cannotOpen.Find(wxString(" (") + c.errorWord + " 2: "), wxNOT_FOUND) << cannotOpen;

        // wx's own words for a write that did not reach the disk, as its
        // file class logs them.
        wxString flushFailed;
        {
            const FileSizeLimit limit(4);
            ASSERT_TRUE(writer.Open(full, TextFileWriter::CreateNew));
            EXPECT_FALSE(writer.Write("file 'a'\n"));
            writer.Discard();
            LogRecorder log;
            wxFFile oracle;
            ASSERT_TRUE(oracle.Open(full, "w"));
            EXPECT_EQ(oracle.Write("file 'a'\n", 9), 9u);
            EXPECT_FALSE(oracle.Flush());
            ASSERT_EQ(log.Errors().size(), 1u);
            flushFailed = log.Errors()[0];
        }
        EXPECT_EQ(writer.TakeErrors(), wxArrayString(1, &flushFailed));
        EXPECT_NE(flushFailed.Find(full), wxNOT_FOUND) << flushFailed;
        unlink(full.fn_str());
    }
}
}

// Any name the file system takes can be saved under, the longest too: the
// hidden name the text is written under first is shortened to fit, by
// whole characters, and is gone once the save is done.
TEST(ScriptWriter, SavesUnderTheLongestNamesTheFolderTakes)
{
    // Names that end in two- and three-byte characters, so that cutting
    // bytes off them would split one.
    const struct
    {
        size_t bytes;
        std::string tail;
    } cases[] = {{248, "\xE6\x97\xA5"}, {250, "\xC3\xA9\xE6\x97\xA5"}, {255, "\xC3\xA9"}, {255, "\xE6\x97\xA5"}};
    for (const auto& c : cases)
    {
        TempDir dir;
        std::string name = "script ";
        while (name.size() + c.tail.size() <= c.bytes)
            name += c.tail;
        name.insert(7, c.bytes - name.size(), 'x');
        ASSERT_EQ(name.size(), c.bytes);
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
        const std::string path = dir / name;
        // Replaced, as a script saved again is.
        WriteFile(path, "old\n");

        ScriptWriter script;
        ASSERT_EQ(script.Open(wxString::FromUTF8(path)), ScriptWriter::Opened) << Taken(script).at(0);
        ASSERT_TRUE(script.WriteLine("echo done"));
        // While it is written: one hidden name, within the limit, that is
        // the name cut at a character's end.
        const std::vector<std::string> during = ListFolder(dir.path());
        ASSERT_EQ(during.size(), 2u);
        const std::string& hidden = during[0] == name ? during[1] : during[0];
        EXPECT_LE(hidden.size(), 255u);
        ASSERT_FALSE(wxString::FromUTF8(hidden).empty()) << "not UTF-8: " << hidden;
        const std::string kept = hidden.substr(1, hidden.size() - 8);
        EXPECT_EQ(hidden[0], '.');
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << hidden;
        EXPECT_GE(kept.size(), c.bytes - 10);

        EXPECT_TRUE(script.Close()) << Taken(script).at(0);
        EXPECT_EQ(ReadFile(path), "#!/bin/sh\necho done\n");
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{name});
    }
}

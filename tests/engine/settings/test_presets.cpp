/*
 * Checks the built-in presets and the reading of presets files, from raw bytes to the list of
 * switches and the note about a file not read whole. ReadPresetsBytes gives a file's bytes up to a
 * limit together with a PresetsFileState, ReadPresetsFile gives the trimmed lines that are not
 * blank, and PresetsFileNote turns a state into a message. PresetsFileLines and DecodePresetsLine
 * do the splitting and the decoding separately, for a caller that has to write the lines back.
 * Most cases put real files, folders, pipes and links into a temporary folder.
 */
#include "engine/settings/presets.h"
#include "tests/support/testsupport.h"
#include "tests/engine/logrecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// bytes is a std::string and not a char pointer because some cases contain NUL bytes.
struct PresetsFileCase
{
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;  // UTF-8
};

// Writes each unit low byte first, so U+00E9 becomes E9 00. Units are not checked for being
// paired, which lets a case contain a lone surrogate.
std::string Utf16LeWithBom(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::vector<std::string> ToUtf8(const wxArrayString& list)
{
    std::vector<std::string> out;
    for (const wxString& item : list)
        out.push_back(std::string(item.utf8_str()));
    return out;
}
}

TEST(Presets, BuiltInsAreTheTwelveInOrder)
{
    const wxArrayString presets = BuiltInPresets();
    // Asserted rather than expected, since the lines below index up to 11.
    ASSERT_EQ(presets.size(), 12u);
    EXPECT_EQ(presets[0], "-vcodec copy -acodec copy");
    EXPECT_EQ(presets[10], "-metadata:s:v rotate=\"-90\" -codec copy");
    EXPECT_EQ(presets[11], "-sn -vn -acodec libmp3lame");
}

TEST(Presets, FileLinesAreReadWhateverTheEncodingAndLineEnds)
{
    const std::vector<std::string> threeLines = {"-c copy", "-an -crf 18", "-vf hflip"};
    // A byte that is not valid UTF-8 is read as the character of the same number: E9 becomes
    // U+00E9, which is C3 A9 in UTF-8. A NUL or a lone surrogate becomes U+FFFD. Literals with
    // NULs are given their length, because a char pointer would end at the first one; the last
    // case has 11 bytes, so after the mark and four whole units the single "y" is left over and
    // dropped.
    const std::vector<PresetsFileCase> cases = {
        {"UTF-8 with LF", "-c copy\n-an -crf 18\n-vf hflip\n", threeLines},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF-c copy\n-an -crf 18\n-vf hflip\n", threeLines},
        {"CR LF", "-c copy\r\n-an -crf 18\r\n-vf hflip\r\n", threeLines},
        {"CR only", "-c copy\r-an -crf 18\r-vf hflip\r", threeLines},
        {"last line without a line end", "-c copy\n-an -crf 18\n-vf hflip", threeLines},
        {"UTF-16 with a BOM and CR LF", Utf16LeWithBom(u"-c copy\r\n-an -crf 18\r\n-vf hflip\r\n"), threeLines},
        {"blanks and tabs trimmed, inner blanks kept", "  -c copy\t\n\t-an -crf 18 \n-vf hflip", threeLines},
        {"blank lines skipped", "\n   \n\t\n-c copy\n\n-an -crf 18\n \t \n-vf hflip\n\n", threeLines},
        {"only blank lines", "\n  \n\t\t\n", {}},
        {"empty file", "", {}},
        {"non-ASCII text", "-metadata title=\xC3\xA9t\xC3\xA9\n", {"-metadata title=\xC3\xA9t\xC3\xA9"}},
        {"duplicates kept", "-c copy\n-c copy\n", {"-c copy", "-c copy"}},
        // A byte that is not UTF-8 neither cuts its line nor drops the rest.
        {"Latin-1 byte in a UTF-8 file", "-metadata title=caf\xE9\n-c copy\n-vf hflip\n",
         {"-metadata title=caf\xC3\xA9", "-c copy", "-vf hflip"}},
        {"invalid byte after a BOM, CR LF", "\xEF\xBB\xBF-c copy\r\n-an \xFF\xFE x\r\n-vf hflip",
         {"-c copy", "-an \xC3\xBF\xC3\xBE x", "-vf hflip"}},
        {"a NUL byte", std::string("-c copy\n-an\0x\n-vf hflip\n", 24), {"-c copy", "-an\xEF\xBF\xBDx", "-vf hflip"}},
        {"UTF-16 with a lone surrogate", Utf16LeWithBom(u"-c copy\n-an \xD800 x\n-vf hflip"),
         {"-c copy", "-an \xEF\xBF\xBD x", "-vf hflip"}},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0-\0c\0\r\0x", 10), {"-c", "x"}},
        {"odd trailing byte of UTF-16", std::string("\xFF\xFE-\0c\0\n\0x\0y", 11), {"-c", "x"}},
    };
    TempDir dir;
    for (const PresetsFileCase& c : cases)
    {
        const std::string path = dir / "commandlines.txt";
        // Every case writes to the same path, so each one also replaces the bytes of the case
        // before.
        WriteFile(path, c.bytes);
        EXPECT_EQ(ToUtf8(ReadPresetsFile(wxString::FromUTF8(path))), c.expected) << c.name;
    }
}

// The presets files are optional: one that is missing, or that cannot be
// read (a folder under its name), gives nothing and no message.
TEST(Presets, MissingOrUnreadableFileGivesNothingAndNoMessage)
{
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    for (const char* name : {"commandlines.txt", "folder"})
    {
        // A new recorder for each name, so that a message about one is not counted against the
        // other.
        LogRecorder log;
        EXPECT_TRUE(ReadPresetsFile(wxString::FromUTF8(dir / name)).empty()) << name;
        EXPECT_EQ(log.Errors(), std::vector<wxString>{}) << name;
    }
}

TEST(Presets, ResourcesFolderIsReadBeforeTheUsersOwn)
{
    // The order of this list is the order of reading, so both the places and their sequence are
    // checked.
    const wxArrayString files = PresetsFileLocations("/usr/share/Quorvid", "/home/u/.config/quorvid");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/usr/share/Quorvid/commandlines.txt");
    EXPECT_EQ(files[1], "/home/u/.config/quorvid/commandlines.txt");
}

TEST(Presets, EachBuiltInHasANameAndItsLabelShowsNameThenSwitches)
{
    const wxArrayString switches = BuiltInPresets();
    const std::vector<NamedPreset> named = NamedBuiltInPresets();
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(named.size(), switches.size());
    for (size_t i = 0; i < named.size(); ++i)
    {
        EXPECT_EQ(named[i].switches, switches[i]);
        EXPECT_FALSE(named[i].name.empty());
        // The three bytes are a long dash in UTF-8; FromUTF8 is needed because a plain narrow
        // literal would be converted by the current locale.
        EXPECT_EQ(PresetLabel(named[i]), named[i].name + wxString::FromUTF8(" \xE2\x80\x94 ") + switches[i]);
    }
    EXPECT_EQ(PresetLabel(named[0]).utf8_string(), "Copy streams unchanged \xE2\x80\x94 -vcodec copy -acodec copy");
    EXPECT_EQ(PresetLabel(named[11]).utf8_string(), "MP3 audio only \xE2\x80\x94 -sn -vn -acodec libmp3lame");
    // A line of a presets file is its own name; a very long one is cut in
    // the label only.
    EXPECT_EQ(PresetLabel({"", "-c copy"}), "-c copy");
    const wxString longSwitches(wxString('x', 5000));
    const wxString label = PresetLabel({"", longSwitches});
    EXPECT_LT(label.length(), 200u);
    // The label's last character is left out of the comparison because it may be the sign that the
    // text was cut. All before it must be the unchanged start of the switches.
    EXPECT_TRUE(longSwitches.StartsWith(label.Left(label.length() - 1)));
}

// Nothing at a presets file's name can hold up whoever reads it: only a
// regular file is read (a pipe would wait for a writer for ever, a device
// could give bytes without end), and only its whole lines within the limit.
TEST(Presets, OnlyARegularFileIsReadAndOnlyItsFirstMegabyte)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // reachable for an ordinary user
    WriteFile(dir / "plain", "-c copy\n-an\n");
    // Nobody writes to this pipe, so a reader that simply opened it would block and the test would
    // hang instead of failing.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink((dir / "fifo").c_str(), (dir / "link to fifo").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir / "zero").c_str()), 0);
    ASSERT_EQ(symlink((dir / "plain").c_str(), (dir / "link to plain").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    WriteFile(dir / "locked", "-an\n");
    // With no permission bits an ordinary user gets EACCES, but root could still read the file.
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
    // Lines that run past the limit; one that ends exactly at it.
    std::string longer;
    // The numbers make every line different, so a lost or repeated one shows up when the bytes are
    // compared. Going 100 bytes past the limit makes sure that whole lines lie beyond it.
    for (int i = 0; longer.size() <= kPresetsFileLimit + 100; ++i)
        longer += "-vf scale=" + std::to_string(i) + ":-2\n";
    WriteFile(dir / "longer", longer);
    // The line end and "-an" take the 4 bytes left free, so the size is exactly the limit. The
    // last line has no line end but is complete, so it must be kept and the file must not count as
    // cut.
    const std::string exact = std::string(kPresetsFileLimit - 4, 'x') + "\n-an";
    WriteFile(dir / "exact", exact);
    // 100 MB, all but its first line zeros.
    WriteFile(dir / "huge", "-an\n");
    // truncate lengthens the file with zeros, which on most file systems take no disk space. No
    // line end follows "-an", so the zeros read up to the limit are an unfinished line and are
    // dropped, leaving one line.
    ASSERT_EQ(truncate((dir / "huge").c_str(), 100 * 1024 * 1024), 0);

    // A path that goes through a plain file counts as missing, just like a name that is not there.
    // Links are judged by what they lead to. Only "locked" carries an error number, and the 0
    // lines of "longer" are not used, because the loop counts that file's lines itself.
    const struct
    {
        const char* name;
        PresetsFileState::Status status;
        int error;
        bool cut;
        size_t lines;
    } cases[] = {
        {"plain", PresetsFileState::Read, 0, false, 2},
        {"link to plain", PresetsFileState::Read, 0, false, 2},
        {"missing", PresetsFileState::Missing, 0, false, 0},
        {"plain/below a file", PresetsFileState::Missing, 0, false, 0},
        {"folder", PresetsFileState::Folder, 0, false, 0},
        {"fifo", PresetsFileState::NotAFile, 0, false, 0},
        {"link to fifo", PresetsFileState::NotAFile, 0, false, 0},
        {"zero", PresetsFileState::NotAFile, 0, false, 0},
        {"locked", PresetsFileState::Unreadable, EACCES, false, 0},
        {"longer", PresetsFileState::Read, 0, true, 0},
        {"exact", PresetsFileState::Read, 0, false, 2},
        {"huge", PresetsFileState::Read, 0, true, 1},
    };
    // Root passes over file permissions, so "locked" would be readable without this. It comes
    // after the files are made, and being declared after dir it is destroyed first, before the
    // folder is removed.
    const AsOrdinaryUser user;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = wxString::FromUTF8(dir / c.name);
        // The same path is read twice, once for the raw bytes and once for the lines, and both
        // ways have to report the same status.
        const PresetsFileText text = ReadPresetsBytes(path);
        EXPECT_EQ(text.state.status, c.status);
        EXPECT_EQ(text.state.error, c.error);
        EXPECT_EQ(text.state.cut, c.cut);
        EXPECT_LE(text.bytes.size(), kPresetsFileLimit);
        PresetsFileState state;
        const wxArrayString lines = ReadPresetsFile(path, &state);
        EXPECT_EQ(state.status, c.status);
        // The number of whole lines depends on the limit, so it is counted from the bytes. With a
        // five-digit number a line is 19 bytes long, so dropping an unfinished one loses at most
        // 18, within the 30 allowed here.
        if (std::string(c.name) == "longer")
        {
            // Every whole line within the limit, and nothing of the next.
            EXPECT_GT(text.bytes.size(), kPresetsFileLimit - 30);
            EXPECT_EQ(text.bytes, longer.substr(0, text.bytes.size()));
            EXPECT_EQ(text.bytes.back(), '\n');
            // Every line kept ends in a line end and none is blank, so the count of line ends has
            // to equal the count of lines.
            EXPECT_EQ(size_t(std::count(text.bytes.begin(), text.bytes.end(), '\n')), lines.size());
        }
        else
        {
            EXPECT_EQ(lines.size(), c.lines);
        }
    }
}

// What the status bar says about a presets file not read as a whole.
TEST(Presets, ANoteNamesTheFileAndWhyItWasNotReadWhole)
{
    PresetsFileState state;
    const wxString path = "/home/u/.config/quorvid/commandlines.txt";
    // A missing file or a folder under that name is normal for an optional file, and a file read
    // whole has nothing to report, so these give an empty note.
    for (PresetsFileState::Status quiet : {PresetsFileState::Read, PresetsFileState::Missing, PresetsFileState::Folder})
    {
        state.status = quiet;
        EXPECT_EQ(PresetsFileNote(path, state), wxString());
    }
    state.status = PresetsFileState::NotAFile;
    EXPECT_EQ(PresetsFileNote(path, state),
              "The presets file /home/u/.config/quorvid/commandlines.txt was not read: it is not a regular file.");
    state.status = PresetsFileState::Unreadable;
    // The number is an errno value; the note ends with the system's own text for it.
    state.error = EACCES;
    EXPECT_EQ(PresetsFileNote(path, state), "The presets file /home/u/.config/quorvid/commandlines.txt could not be "
                                            "read: " + wxString(strerror(EACCES)));
    // Starts from a fresh state so that the EACCES set above does not remain in the case of a cut
    // file.
    state = PresetsFileState();
    state.status = PresetsFileState::Read;
    state.cut = true;
    EXPECT_EQ(PresetsFileNote(path, state), "Only the first 1 MB of the presets file "
                                            "/home/u/.config/quorvid/commandlines.txt was read: the rest is ignored.");
    // A name with a line break stays on the one line.
    state.status = PresetsFileState::NotAFile;
    // Only the absence of a line break is checked, not what stands in its place.
    EXPECT_EQ(PresetsFileNote("/a\nb", state).Find('\n'), wxNOT_FOUND);
}

// The lines a save writes back: each one's own bytes, whatever they are,
// blank ones too; those of a wide file decoded.
TEST(Presets, FileLinesForRewritingKeepEveryByte)
{
    // The length is given because of the NUL inside: 4 bytes of "odd ", 3 odd ones and 6 of "
    // bytes" make 13.
    const std::string odd("odd \xFF\xFE\0 bytes", 13);
    // All three kinds of line end are mixed here, and CR LF counts as one. The mark at the start
    // is dropped, but tabs and blanks at a line's end stay, unlike in ReadPresetsFile, which trims
    // them and skips blank lines.
    EXPECT_EQ(PresetsFileLines("\xEF\xBB\xBF" "a\tb\r\n\nname\t\n" + odd + "\r  \t\rlast"),
              (std::vector<std::string>{"a\tb", "", "name\t", odd, "  \t", "last"}));
    // The first of the two final line ends closes the accented word and the second closes an empty
    // line; no further line is counted after it.
    EXPECT_EQ(PresetsFileLines(Utf16LeWithBom(u"x\r\n\xE9t\xE9\n\n")), (std::vector<std::string>{"x", "\xC3\xA9t\xC3\xA9", ""}));
    EXPECT_EQ(PresetsFileLines(""), std::vector<std::string>{});
    // Read back as the reader reads the file.
    EXPECT_EQ(DecodePresetsLine("  caf\xE9\t-an \t").utf8_string(), "caf\xC3\xA9\t-an");
}

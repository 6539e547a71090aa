/*
 * Checks the built-in presets, the reading of presets files, the places those files are looked for
 * and the labels shown to the user. The reading test is table-driven: each case's raw bytes go to
 * disk, come back through ReadPresetsFile and are compared as UTF-8 strings. BuiltInPresets and
 * NamedBuiltInPresets are compared index by index, so a preset added to or moved in one must
 * change in the other too. The expected count and the spot-checked positions have to follow such a
 * change.
 */
#include "app/core/presets.h"
#include "tests/support/testsupport.h"
#include "tests/unit/logrecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct PresetsFileCase
{
    const char* name;
    // Raw file content, which may hold NUL bytes; a case with one must pass its length, since a
    // plain literal would end at the first NUL.
    std::string bytes;
    std::vector<std::string> expected;  // UTF-8
};

// Writes each code unit low byte first, so 'c' (0x0063) becomes 63 00. Surrogates are not checked
// or paired, which lets a case put a lone 0xD800 into the file.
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

// The copy into std::string ends at a NUL, so a NUL left in a line would show up as a shortened
// result.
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
    ASSERT_EQ(presets.size(), 12u);
    EXPECT_EQ(presets[0], "-vcodec copy -acodec copy");
    EXPECT_EQ(presets[10], "-metadata:s:v rotate=\"-90\" -codec copy");
    EXPECT_EQ(presets[11], "-sn -vn -acodec libmp3lame");
}

TEST(Presets, FileLinesAreReadWhateverTheEncodingAndLineEnds)
{
    const std::vector<std::string> threeLines = {"-c copy", "-an -crf 18", "-vf hflip"};
    // Bytes that are not valid UTF-8 are expected back as Latin-1: E9 becomes U+00E9, in UTF-8 C3
    // A9. A NUL or a lone surrogate becomes U+FFFD (EF BF BD) instead. In the odd-length UTF-16
    // case the 11th byte, 'y', has no partner and is dropped, leaving "-c" and "x".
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
        // Each case reuses this path, so WriteFile has to replace the previous content; the
        // empty-file case would otherwise still read lines.
        const std::string path = dir / "commandlines.txt";
        WriteFile(path, c.bytes);
        EXPECT_EQ(ToUtf8(ReadPresetsFile(wxString::FromUTF8(path))), c.expected) << c.name;
    }
}

// The presets files are optional: one that is missing, or that cannot be
// read (a folder under its name), gives nothing and no message.
TEST(Presets, MissingOrUnreadableFileGivesNothingAndNoMessage)
{
    TempDir dir;
    // Only "folder" is created; "commandlines.txt" stays absent, which gives the loop both kinds
    // of failure.
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    for (const char* name : {"commandlines.txt", "folder"})
    {
        // A fresh recorder for each name, in place before the read, keeps one pass's messages out
        // of the next.
        LogRecorder log;
        EXPECT_TRUE(ReadPresetsFile(wxString::FromUTF8(dir / name)).empty()) << name;
        EXPECT_EQ(log.Errors(), std::vector<wxString>{}) << name;
    }
}

TEST(Presets, ResourcesFolderIsReadBeforeTheUsersOwn)
{
    const wxArrayString files = PresetsFileLocations("/usr/share/Quorvid", "/home/u/.config/quorvid");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "/usr/share/Quorvid/commandlines.txt");
    EXPECT_EQ(files[1], "/home/u/.config/quorvid/commandlines.txt");
}

TEST(Presets, EachBuiltInHasANameAndItsLabelShowsNameThenSwitches)
{
    const wxArrayString switches = BuiltInPresets();
    const std::vector<NamedPreset> named = NamedBuiltInPresets();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(named.size(), switches.size());
    for (size_t i = 0; i < named.size(); ++i)
    {
        EXPECT_EQ(named[i].switches, switches[i]);
        EXPECT_FALSE(named[i].name.empty());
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
    // The label's last character is left out because it may mark the cut; everything before it
    // must be the unchanged start of the switches.
    EXPECT_TRUE(longSwitches.StartsWith(label.Left(label.length() - 1)));
}

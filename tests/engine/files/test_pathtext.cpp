// Path and text helpers, and where the pickers open.

#include "engine/files/pathtext.h"

#include <wx/filename.h>
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
std::string Str(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// The reader takes its token off the front of the text it is given; before and after are that text
// on either side of one call.
struct IntCase
{
    const char* before;
    long result;
    const char* after;
};

TEST(ReadIntToken, ConsumesNumberAndSeparator)
{
    // Blanks are skipped, a number is read if there is one, and then one more character is
    // dropped, whatever it is. "  7;8" gives 7 and leaves "8"; "ab" gives 0 and still loses its
    // "a". In "- 4" the sign is the character dropped, so " 4" is left for the next call.
    const IntCase cases[] = {
        {"12:", 12, ""},
        {"12:30", 12, "30"},
        {"a", 0, ""},
        {"ab", 0, "b"},
        {"abc", 0, "bc"},
        {"  7;8", 7, "8"},
        {"\t-3:4", -3, "4"},
        {"+5x9", 5, "9"},
        {"", 0, ""},
        {"-", 0, ""},
        {"- 4", 0, " 4"},          // a sign without digits converts nothing
        {"007", 7, ""},
        // Beyond 32 bits the value saturates instead of overflowing.
        {"99999999999999999999:1", 2147483647L, "1"},
        {"-2147483648:1", -2147483648L, "1"},
        {"-99999999999:1", -2147483648L, "1"},
    };
    for (const IntCase& c : cases)
    {
        wxString text = c.before;
        EXPECT_EQ(PathText::ReadIntToken(text), c.result) << '"' << c.before << '"';
        EXPECT_EQ(Str(text), c.after) << '"' << c.before << '"';
    }
}

struct DoubleCase
{
    const char* before;
    double result;
    const char* after;
};

TEST(ReadDoubleToken, ConsumesNumberAndSeparatorWithPointInAnyLocale)
{
    // Parsing stops at the first character that cannot belong to the number, and that character is
    // dropped. "10,5" gives 10 and leaves "5", even where the locale writes decimals with a comma,
    // while the exponent in "1e3x" belongs to the number.
    const DoubleCase cases[] = {
        {"03.250", 3.25, ""},
        {"10.5", 10.5, ""},
        {" 10.5:7", 10.5, "7"},
        {"10,5", 10.0, "5"},       // a comma is a separator, never a decimal mark
        {"-2.5;1", -2.5, "1"},
        {"1e3x", 1000.0, ""},
        {".5", 0.5, ""},
        {"abc", 0.0, "bc"},
        {"", 0.0, ""},
    };
    for (const DoubleCase& c : cases)
    {
        wxString text = c.before;
        EXPECT_DOUBLE_EQ(PathText::ReadDoubleToken(text), c.result) << '"' << c.before << '"';
        EXPECT_EQ(Str(text), c.after) << '"' << c.before << '"';
    }

    wxString huge = "1e999:5";
    // 1e999 lies beyond the largest double, about 1.8e308, so the value becomes infinity. The
    // token and its separator are still consumed.
    EXPECT_TRUE(std::isinf(PathText::ReadDoubleToken(huge)));
    EXPECT_EQ(huge, "5");
}

TEST(ReadTokens, ReadTimeFieldsInTurn)
{
    // The order of the calls matters, as each one shortens the text: "01:" goes first, then "02:",
    // and the seconds are left to be read with their fraction.
    wxString text = "01:02:03.250";
    EXPECT_EQ(PathText::ReadIntToken(text), 1);
    EXPECT_EQ(PathText::ReadIntToken(text), 2);
    EXPECT_DOUBLE_EQ(PathText::ReadDoubleToken(text), 3.25);
    EXPECT_TRUE(text.empty());
}

TEST(StripExtension, CutsLastExtensionAndTrailingDots)
{
    // Only dots directly before the removed extension go with it. "clip..mp4" is cut to "clip."
    // and then to "clip", while the dots inside "take..1" stay.
    const std::pair<const char*, const char*> cases[] = {
        {"movie.mp4", "movie"},
        {"take..1.mkv", "take..1"},
        {"clip..mp4", "clip"},
        {"clip.", "clip"},
        {"clip", "clip"},
        {".hidden", ".hidden"},
        {"archive.tar.gz", "archive.tar"},
        {"/media/in.box/clip", "/media/in.box/clip"},   // the dot is in a folder
        {"/media/in/.hidden", "/media/in/.hidden"},     // a hidden file has no extension
        {"/media/in/clip.mp4", "/media/in/clip"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(PathText::StripExtension(c.first)), c.second) << c.first;
}

TEST(Trim, RemovesOnlyCharactersOfTheSet)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* leading;
        const char* trailing;
    };
    // The set is a collection of single characters, not a prefix: " \t" removes blanks and tabs in
    // any mixture. An empty set removes nothing, and a text made up only of such characters
    // becomes empty.
    const Case cases[] = {
        {" \t -c copy \t ", " \t", "-c copy \t ", " \t -c copy"},
        {"..a.b..", ".", "a.b..", "..a.b"},
        {"  ", " ", "", ""},
        {"abc", "", "abc", "abc"},
        {"", " ", "", ""},
    };
    for (const Case& c : cases)
    {
        wxString leading = c.text;
        PathText::TrimLeading(leading, c.set);
        EXPECT_EQ(Str(leading), c.leading) << '"' << c.text << '"';
        wxString trailing = c.text;
        PathText::TrimTrailing(trailing, c.set);
        EXPECT_EQ(Str(trailing), c.trailing) << '"' << c.text << '"';
    }
}

TEST(DisplayName, CarriedBytesAndControlCharactersShowAsHex)
{
    // U+1000E9 is how the file-name conversion carries the byte 0xE9.
    const wxString carried = wxString("caf") + wxUniChar(0x1000E9);
    // The two forms differ only in control characters: DisplayName passes them through,
    // DisplayLine shows them as hex so that the name stays on one line. In the last case the
    // literal is split after \x7F because a hex escape takes in all hex digits that follow, and
    // "ca" would be two more.
    const struct
    {
        wxString name;
        const char* shown;  // DisplayName
        const char* line;   // DisplayLine
    } cases[] = {
        {"plain.mp4", "plain.mp4", "plain.mp4"},
        {W("na\u00efve \u65e5\u672c.mp4"), "na\u00efve \u65e5\u672c.mp4", "na\u00efve \u65e5\u672c.mp4"},
        {carried + ".mp4", "caf\\xE9.mp4", "caf\\xE9.mp4"},
        {"line\nbreak\r\t.mp4", "line\nbreak\r\t.mp4", "line\\x0Abreak\\x0D\\x09.mp4"},
        {wxString("del") + wxUniChar(0x7F) + carried, "del\x7F" "caf\\xE9", "del\\x7Fcaf\\xE9"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Str(PathText::DisplayName(c.name)), c.shown);
        EXPECT_EQ(Str(PathText::DisplayLine(c.name)), c.line);
    }
}

TEST(PathParts, NormaliseAgainstCurrentFolder)
{
    TempDir tmp;
    // Resolve the temporary folder itself once, in case it lies behind a link.
    wxString base = wxFileName::DirName(W(tmp.path())).GetPath();
    const wxString cwd = wxGetCwd();
    // Fatal, because the relative names below are compared with base. If it fails, the working
    // folder has not changed and needs no restoring.
    ASSERT_TRUE(wxSetWorkingDirectory(base));

    EXPECT_EQ(PathText::GetFolderPart("/media/a/b/../c/./Clip.Final.MP4"), "/media/a/c");
    EXPECT_EQ(PathText::GetFullNamePart("/media/a/b/../c/./Clip.Final.MP4"), "Clip.Final.MP4");
    EXPECT_EQ(PathText::GetExtPart("/media/a/b/../c/./Clip.Final.MP4"), "MP4");
    EXPECT_EQ(PathText::GetExtPart("/media/a/README"), "");
    EXPECT_EQ(PathText::GetFullNamePart("/media/a/README"), "README");

    // Relative names are taken against the current folder.
    EXPECT_EQ(PathText::GetFolderPart("sub/../x.mkv"), base);
    EXPECT_EQ(PathText::GetFolderPart("x.mkv"), base);

    // Paths come from the file system: a folder may be called "$HOME" or
    // "~", and neither is ever expanded (nor warned about).
    wxSetEnv("QUORVID_TEST_FOLDER", "/srv/videos");
    // The variable has a real value at this point, so an expansion would put "/srv/videos" into
    // the path and be noticed.
    EXPECT_EQ(PathText::GetFolderPart("/m/$QUORVID_TEST_FOLDER/in/a.mp4"), "/m/$QUORVID_TEST_FOLDER/in");
    wxUnsetEnv("QUORVID_TEST_FOLDER");
    // Each row holds a path, its folder and its file name. The rows cover variables, a home sign,
    // command substitution and a brace left open, all of them characters a real folder may have in
    // its name.
    const wxString odd[][3] = {
        {"/m/$HOME/clip.mkv", "/m/$HOME", "clip.mkv"},
        {"/m/~/~x.mkv", "/m/~", "~x.mkv"},
        {"/m/in $(touch x)/$(id).mkv", "/m/in $(touch x)", "$(id).mkv"},
        {"/m/${UNSET_QUORVID/a.mkv", "/m/${UNSET_QUORVID", "a.mkv"},
        {"/m/$HOME.d/b.$EXT", "/m/$HOME.d", "b.$EXT"},
    };
    for (const auto& c : odd)
    {
        EXPECT_EQ(PathText::GetFolderPart(c[0]), c[1]) << c[0];
        EXPECT_EQ(PathText::GetFullNamePart(c[0]), c[2]) << c[0];
    }
    EXPECT_EQ(PathText::GetExtPart("/m/$HOME.d/b.$EXT"), "$EXT");

    // Done before tmp goes out of scope, so the process is not left standing in the temporary
    // folder, and later tests find the working folder they expect.
    wxSetWorkingDirectory(cwd);
}

TEST(GetStartFolder, OpensInNearestExistingFolderElseDocuments)
{
    TempDir tmp;
    const wxString base = W(tmp.path());
    WriteFile(tmp / "file.txt", "x");
    const wxString documents = wxStandardPaths::Get().GetAppDocumentsDir();

    // The search climbs one level at a time: "/gone/deeper" and "/gone" do not exist, so base is
    // the answer. The root always exists but does not count as a find, otherwise every absolute
    // path would end there and the documents folder would never be reached.
    const std::pair<wxString, wxString> cases[] = {
        {base, base},
        {base + "/gone/deeper", base},            // deleted folder: nearest parent
        {base + "/file.txt", base},               // a file is not a folder
        {"/quorvid-no-such-folder/x", documents}, // nothing below the root exists
        {"/", documents},
        {"", documents},
        {"relative/folder", documents},           // no absolute path, no place
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathText::GetStartFolder(c.first), c.second) << c.first;
}
} // namespace

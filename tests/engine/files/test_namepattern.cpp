/*
 * Checks how a pattern with tokens in braces is parsed and then turned into an output name for one
 * input, under Linux or Windows naming rules. Parsing happens when the NamePattern is built, and
 * its error can be asked for before anything is rendered. Render combines the pattern with the
 * input's facts and the rules, and gives either a name or an empty text with the error filled in.
 * Facts supplies the same folder, number and time to every test, so that cases differ only in name
 * and extension. The last two tests feed in overlong and awkward names and check the results by
 * byte length, uniqueness and a separate test of what Windows file systems accept.
 */
#include "engine/files/namepattern.h"

#include "tests/support/hostilenames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

const NameRules kLinux{false};
const NameRules kWindows{true};

NameFacts Facts(const std::string& name, const std::string& ext)
{
    NameFacts facts;
    facts.name = W(name);
    facts.ext = W(ext);
    facts.folder = "Season 1";
    facts.path = "Show/Season 1";
    // The fixed facts appear in the expected names: 7 gives "7" for {n} and "007" for {n:03}, and
    // the time below gives "2026-12-24" for a plain {date}.
    facts.place = 7;
    facts.modified = wxDateTime(24, wxDateTime::Dec, 2026, 18, 30, 5);
    return facts;
}

// What vfat, exFAT and NTFS refuse or silently change in a name.
bool WindowsTakes(const std::string& name)
{
    // Emptiness is tested first because back() on an empty string is undefined.
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return false;
    // The bytes are taken as unsigned. Where char is signed, every byte of a non-ASCII character
    // would be negative and so be refused as a control character.
    for (const unsigned char c : name)
        if (c < 0x20 || std::string(":*?\"<>|\\/").find(char(c)) != std::string::npos)
            return false;
    return true;
}
}

TEST(NamePattern, ErrorsNameWhatIsWrong)
{
    // An error quotes the token whole, with its format, as in {n:abc}. Doubled braces stand for
    // literal ones, so "{{name}}.mkv" holds no token and is valid.
    const struct Case
    {
        const char* pattern;
        const char* error;
    } cases[] = {
        {"{source}.mp4", "Unknown token {source} in the name pattern"},
        {"{name}_{N}.mkv", "Unknown token {N} in the name pattern"},
        {"{n:abc}.mkv", "Unknown token {n:abc} in the name pattern"},
        {"{name:x}.mkv", "Unknown token {name:x} in the name pattern"},
        {"{date:}.mkv", "Unknown token {date:} in the name pattern"},
        {"{}.mkv", "Unknown token {} in the name pattern"},
        {"{name.mkv", "An unclosed brace in the name pattern: {name.mkv"},
        {"{name}}.mkv", "A \"}\" without its \"{\" in the name pattern"},  // the token ends at the first
        {"a}.mkv", "A \"}\" without its \"{\" in the name pattern"},
        {"", "The name pattern is empty"},
        {"{name}.mkv", ""},
        {"{{name}}.mkv", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        const NamePattern pattern(c.pattern);
        EXPECT_EQ(U(pattern.Error()), c.error);
        // An empty expected text begins with its closing zero, so this reads: the pattern is valid
        // exactly when no error is expected.
        EXPECT_EQ(pattern.Ok(), !*c.error);
        wxString error;
        if (!pattern.Ok())
        {
            // Never a literal name.
            EXPECT_EQ(pattern.Render(Facts("clip", "mp4"), kLinux, error), "");
            EXPECT_EQ(U(error), c.error);
        }
    }
}

TEST(NamePattern, TokensYieldTheInputsFacts)
{
    // Doubled braces are read from the left: in "{{{name}}}" the first two give "{", {name} gives
    // "a" and the last two give "}". Colons in the cut's times become "-" even under Linux rules,
    // so 00:01:30 turns into 00-01-30, whereas a colon from a date format changes only under
    // Windows rules, and there to "_".
    const struct Case
    {
        const char* pattern;
        const char* name;
        const char* ext;
        const char* start;
        const char* end;
        NameRules rules;
        const char* result;
        const char* error;
    } cases[] = {
        {"{name}.mkv", "clip", "mp4", "", "", kLinux, "clip.mkv", ""},
        {"{name}{ext}", "clip", "mp4", "", "", kLinux, "clipmp4", ""},
        {"{n} {n:03} {name}.{ext}.mkv", "a", "mp4", "", "", kLinux, "7 007 a.mp4.mkv", ""},
        {"{folder}/{name}.mkv", "a", "mp4", "", "", kLinux, "Season 1/a.mkv", ""},
        {"{path}/{name}.mkv", "a", "mp4", "", "", kLinux, "Show/Season 1/a.mkv", ""},
        {"{date} {date:%d.%m.%y %H%M%S}.mkv", "a", "mp4", "", "", kLinux, "2026-12-24 24.12.26 183005.mkv", ""},
        {"{date:%H:%M}.mkv", "a", "mp4", "", "", kLinux, "18:30.mkv", ""},
        {"{date:%H:%M}.mkv", "a", "mp4", "", "", kWindows, "18_30.mkv", ""},
        {"{name} {start}-{end}.mkv", "a", "mp4", "00:01:30", "0:02:00.5", kLinux, "a 00-01-30-0-02-00.5.mkv", ""},
        {"{name} {start}.mkv", "a", "mp4", "", "", kLinux, "", "{start} and {end} name a cut's times: they are for the cut only"},
        {"{{{name}}}.mkv", "a", "mp4", "", "", kLinux, "{a}.mkv", ""},
        // What a token yields is made safe; '/' never makes a folder.
        {"{name}.mkv", "a/b: c?", "mp4", "", "", kLinux, "a_b: c?.mkv", ""},
        {"{name}.mkv", "a/b: c?", "mp4", "", "", kWindows, "a_b_ c_.mkv", ""},
        {"{name}", "trailing. ", "", "", "", kWindows, "trailing__", ""},
        {"{name}", "trailing. ", "", "", "", kLinux, "trailing. ", ""},
        {"out/{name}.mkv", "a", "mp4", "", "", kLinux, "out/a.mkv", ""},
        // The pattern's own text is made safe too; its '/' still makes a folder.
        {"a: b/{name}?.mkv", "a", "mp4", "", "", kWindows, "a_ b/a_.mkv", ""},
        {"a: b/{name}?.mkv", "a", "mp4", "", "", kLinux, "a: b/a?.mkv", ""},
        {"./{name}.mkv", "a", "mp4", "", "", kLinux, "a.mkv", ""},
        {"../{name}.mkv", "a", "mp4", "", "", kLinux, "", "The name pattern leads out of the output folder: ../a.mkv"},
        {"{name}/", "a", "mp4", "", "", kLinux, "", "The name pattern gives no file name for a.mp4"},
        {"{name}", "", "mp4", "", "", kLinux, "", "The name pattern gives no file name for .mp4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pattern) + " with " + c.name);
        NameFacts facts = Facts(c.name, c.ext);
        // Most cases leave both times empty, which is how an input without a cut looks; a pattern
        // that asks for them then fails.
        facts.start = c.start;
        facts.end = c.end;
        wxString error;
        EXPECT_EQ(U(NamePattern(c.pattern).Render(facts, c.rules, error)), c.result);
        // The error starts out empty, so this also checks that a successful render leaves it that
        // way.
        EXPECT_EQ(U(error), c.error);
    }
}

TEST(NamePattern, LongNamesAreCutAtACharacterKeepingTheExtension)
{
    const std::string title = LongJapaneseTitle() + LongJapaneseTitle();
    // Makes sure the title alone is over the limit; otherwise nothing would be cut and the checks
    // below would prove little.
    ASSERT_GT(title.size(), 255u);
    for (const NameRules& rules : {kLinux, kWindows})
    {
        wxString error;
        const std::string name = U(NamePattern("{name} [{n:04}].mkv").Render(Facts(title, "mp4"), rules, error));
        EXPECT_EQ(error, "");
        EXPECT_LE(name.size(), 255u);
        // With 4 of the 255 bytes kept for ".mkv", 251 remain. Stopping before a three-byte
        // character that does not fit loses at most 2 of them, so the result has at least 253
        // bytes.
        EXPECT_GT(name.size(), 250u);  // cut by whole three-byte characters, no more
        EXPECT_EQ(name.substr(name.size() - 4), ".mkv");
        // Everything before ".mkv" must be the beginning of the title. The number in brackets
        // comes after the title in the pattern, so it is cut off as well.
        EXPECT_EQ(title.compare(0, name.size() - 4, name, 0, name.size() - 4), 0);
        // FromUTF8 gives an empty string for invalid input, so a cut in the middle of a character
        // would show as length 0.
        EXPECT_TRUE(wxString::FromUTF8(name.c_str(), name.size()).length() > 0) << "not UTF-8";
    }
    // A folder part is cut too, without an extension to keep.
    wxString error;
    const std::string path = U(NamePattern("{name}.d/{n}.mkv").Render(Facts(title, "mp4"), kLinux, error));
    // The position of the slash equals the folder part's length in bytes. The limit applies to
    // each part of the path, not to the whole.
    EXPECT_LE(path.find('/'), 255u);
    EXPECT_EQ(path.substr(path.find('/')), "/7.mkv");
    // After a name's last dot comes no extension but most of a long title:
    // the whole is cut, never kept over 255 bytes.
    for (const NameRules& rules : {kLinux, kWindows})
    {
        const std::string dotted = "a." + title;
        const std::string cut = U(NamePattern("{name}").Render(Facts(dotted, "mp4"), rules, error));
        EXPECT_EQ(error, "");
        EXPECT_LE(cut.size(), 255u);
        EXPECT_GT(cut.size(), 250u);
        // The result has to be a plain beginning of the input, with nothing taken from its end as
        // if it were an extension.
        EXPECT_EQ(dotted.compare(0, cut.size(), cut), 0);
    }
}

TEST(NamePattern, HostileNamesGiveUniqueNamesEveryFileSystemTakes)
{
    for (const char* text : {"{name}.mkv", "{n:03} {name} ({ext}).mkv", "{folder} - {name} {date:%H:%M}.mkv"})
        for (const NameRules& rules : {kLinux, kWindows})
        {
            SCOPED_TRACE(std::string(text) + (rules.windowsNames ? " on vfat" : " on ext4"));
            const NamePattern pattern(text);
            // A new set for each pattern and each set of rules: names need to be unique only
            // within one run over the inputs.
            std::set<wxString> seen;
            size_t place = 1;
            for (const std::string& input : HostileNames())
            {
                const size_t dot = input.rfind('.');
                // A dot in first place starts a hidden name and not an extension, so ".hidden" is
                // passed on whole, while "a.mp4" is split into "a" and "mp4".
                const bool hasExt = dot != std::string::npos && dot > 0;
                NameFacts facts = Facts(hasExt ? input.substr(0, dot) : input, hasExt ? input.substr(dot + 1) : "");
                facts.place = place++;
                wxString error;
                const wxString name = pattern.Render(facts, rules, error);
                EXPECT_EQ(error, "") << input;
                EXPECT_LE(name.utf8_string().size(), 255u) << input;
                EXPECT_EQ(name.Find('/'), wxNOT_FOUND) << input;
                // Windows file systems treat "A.mkv" and "a.mkv" as one file, so the names are
                // compared in lower case there. The first pattern has no number in it, so two
                // inputs made safe in the same way would collide here.
                EXPECT_TRUE(seen.insert(rules.windowsNames ? name.Lower() : name).second) << input;
                if (rules.windowsNames)
                {
                    EXPECT_TRUE(WindowsTakes(U(name))) << U(name);
                }
            }
        }
}

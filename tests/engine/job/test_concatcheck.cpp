// A join's check for an input the concat demuxer skipped: on real joins by
// ffmpeg, and on lines it writes, fed whole and cut at every point.

#include "engine/job/concatcheck.h"
#include "engine/files/concatlist.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the check says after `bytes`, fed cut before each offset in `cuts`.
std::string Check(const std::string& bytes, const std::vector<size_t>& cuts = {})
{
    // Built anew for each call, so what one way of cutting leaves in the checker can't reach the
    // next answer.
    ConcatOpenCheck check;
    size_t at = 0;
    // The cuts must rise and stay within the text: `cut - at` is unsigned and would wrap to a huge
    // length otherwise. A cut equal to `at` is allowed and feeds an empty piece, so {0} feeds
    // nothing and then the whole text.
    for (size_t cut : cuts)
    {
        check.Feed(bytes.data() + at, cut - at);
        at = cut;
    }
    check.Feed(bytes.data() + at, bytes.size() - at);
    return check.Failure().utf8_string();
}

// The same answer fed whole, byte by byte and in two pieces cut anywhere.
void ExpectSameHoweverCut(const std::string& bytes, const std::string& expected, const std::string& what)
{
    EXPECT_EQ(Check(bytes), expected) << what << ": whole";
    std::vector<size_t> everyByte;
    // Starts at 1 because a cut before offset 0 would only add an empty piece. For "abc" the cuts
    // are 1 and 2, and the final Feed in Check delivers the "c".
    for (size_t i = 1; i < bytes.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(Check(bytes, everyByte), expected) << what << ": byte by byte";
    // Both ends are included, so the first piece is empty at i = 0 and the last one at i = size. A
    // text of n bytes is checked n + 1 times, each time in full, so the cost grows with the square
    // of its length.
    for (size_t i = 0; i <= bytes.size(); ++i)
    {
        const std::string got = Check(bytes, {i});
        if (got != expected)
        {
            // One wrong cut is enough to report. Neighbouring cuts tend to fail with it and would
            // bury the first offset under a message per byte.
            ADD_FAILURE() << what << ": cut at " << i << " gives \"" << got << "\"";
            break;
        }
    }
}

TEST(ConcatOpenCheck, NamesTheInputARealJoinSkipped)
{
    TempDir tmp;
    // Just these two clips are made. The b.mp4 and d.mp4 of the cases below are named in the list
    // but never exist, which is what makes ffmpeg skip them.
    const std::string a = tmp / "a.mp4", c = tmp / "c.mp4";
    MakeClip(a, 1.0);
    MakeClip(c, 1.0);
    struct Case
    {
        const char* what;
        std::vector<std::string> inputs;
        std::string unopened;  // "" when every input is there
    };
    const Case cases[] = {
        {"every input there", {a, c}, ""},
        {"one missing between two", {a, tmp / "b.mp4", c}, tmp / "b.mp4"},
        {"a quote and an accent in the name", {a, tmp / "it's caf\xc3\xa9.mp4", c}, tmp / "it's caf\xc3\xa9.mp4"},
        {"two missing: the first is named", {a, tmp / "b.mp4", tmp / "d.mp4", c}, tmp / "b.mp4"},
    };
    for (const Case& k : cases)
    {
        wxArrayString paths;
        for (const std::string& input : k.inputs)
            paths.push_back(wxString::FromUTF8(input));
        wxString list, bad;
        ASSERT_TRUE(MakeConcatList(paths, list, bad)) << k.what;
        const std::string listPath = tmp / "list.txt";
        WriteFile(listPath, list.utf8_string());
        // "-safe 0" lets the list hold absolute paths, "-nostdin" keeps ffmpeg from reading the
        // test's input, and "-y" is needed because each case writes the same joined.mp4 again.
        const ProgramResult run = RunProgram({"ffmpeg", "-nostdin", "-safe", "0", "-f", "concat", "-i", listPath,
                                              "-c", "copy", "-y", tmp / "joined.mp4"});
        // The demuxer goes on without the input and calls it a success:
        // what the check is for.
        ASSERT_EQ(run.exitCode, 0) << k.what << "\n" << run.output;
        const std::string expected = k.unopened.empty() ? "" : "Impossible to open '" + k.unopened + "'";
        ExpectSameHoweverCut(run.output, expected, k.what);
    }
}

TEST(ConcatOpenCheck, ReadsTheDemuxersLineWhereverItsBytesFall)
{
    // One slash and 4094 letters make 4095 bytes, the longest path that still leaves room for the
    // ending zero in PATH_MAX. The check must hold a line this long with its prefix, while the
    // 9000-letter name below must give no failure.
    const std::string longName = "/" + std::string(4094, 'n');  // PATH_MAX - 1 bytes
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string failure;
    };
    // Two rules show in the expected texts. The first line that has ended wins over a later
    // unfinished one, so /v/b.mp4 is named and not /v/d.mp4. A lone byte E9, which is not valid
    // UTF-8, is read as Latin-1 and comes back as the two bytes C3 A9.
    const Case cases[] = {
        {"after the stats line's CR",
         "frame=    1 fps=0.0 q=-1.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r"
         "[concat @ 0x5639] Impossible to open '/v/b.mp4'\nvideo:2kB audio:9kB\n",
         "Impossible to open '/v/b.mp4'"},
        {"a CR ends it too", "[concat @ 0x1] Impossible to open '/v/b.mp4'\rframe=    2 fps=0.0\n",
         "Impossible to open '/v/b.mp4'"},
        {"a last line without its end", "Input #0\n[concat @ 0x1] Impossible to open '/v/b.mp4'",
         "Impossible to open '/v/b.mp4'"},
        {"an ended line before an unfinished one",
         "[concat @ 0x1] Impossible to open '/v/b.mp4'\r\n[concat @ 0x1] Impossible to open '/v/d.mp4'",
         "Impossible to open '/v/b.mp4'"},
        {"a name that is not UTF-8", "[concat @ 0x1] Impossible to open '/v/caf\xe9.mp4'\n",
         "Impossible to open '/v/caf\xc3\xa9.mp4'"},
        {"the longest path there is", "[concat @ 0x1] Impossible to open '" + longName + "'\n",
         "Impossible to open '" + longName + "'"},
        {"a line too long to be the demuxer's",
         "[concat @ 0x1] Impossible to open '" + std::string(9000, 'n') + "'\n", ""},
        {"other errors only", "list.txt: Invalid data found when processing input\nConversion failed!\n", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        ExpectSameHoweverCut(c.bytes, c.failure, c.what);
}
}

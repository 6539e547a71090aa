// The bounded tail of a run's output and the line picked from it as
// ffmpeg's reason for a failure, on real ffmpeg failures.

#include "engine/job/concatcheck.h"
#include "engine/run/runoutput.h"
#include "engine/ffmpeg/textdecode.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Turns the lines into UTF-8 strings, so that a whole vector compares with == and a failed check
// prints its text.
std::vector<std::string> U(const wxArrayString& lines)
{
    std::vector<std::string> out;
    for (const wxString& line : lines)
        out.push_back(line.utf8_string());
    return out;
}

TEST(OutputTail, FoldsProgressLinesAndStaysBounded)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    };
    // A lone carriage return lets the next text replace the line: "x" after "frame=22\r" leaves
    // just "x". With nothing after it, "frame=9\r" keeps its text, and before a line feed it
    // erases nothing. The control bytes case gives its length, 8, because a plain literal would
    // end at the NUL. Its expected text is split before "b", which would otherwise be read as one
    // more hex digit of \xbd.
    const Case cases[] = {
        {"stats line rewritten in place", {"head\nframe=1 time=0\rframe=2 time=1\rframe=3 time=2\n"}, {"head", "frame=3 time=2"}},
        {"split anywhere", {"a\nfra", "me=1\r", "frame=22\r", "x"}, {"a", "x"}},
        {"unfinished line kept", {"a\nframe=9\r"}, {"a", "frame=9"}},
        {"CR LF", {"one\r\ntwo\r\n"}, {"one", "two"}},
        {"not UTF-8", {"caf\xe9\n"}, {"caf\xc3\xa9"}},
        {"control bytes", {std::string("a\0b\x1b[0m\n", 8)}, {"a\xef\xbf\xbd" "b\xef\xbf\xbd[0m"}},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new tail, as an unfinished line would run on into the next case's
        // first piece.
        OutputTail tail;
        for (const std::string& piece : c.pieces)
            tail.Feed(piece.data(), piece.size());
        EXPECT_EQ(U(tail.Lines()), c.lines) << c.what;
    }

    OutputTail tail;
    std::string burst;
    for (int i = 0; i < 1000; ++i)
        burst += "line " + std::to_string(i) + "\n";
    // The long line goes past the length limit, and "last" has no newline, which shows that an
    // unfinished line takes one of the kMaxLines places too.
    burst += std::string(100000, 'x') + "\nlast";
    tail.Feed(burst.data(), burst.size());
    const wxArrayString lines = tail.Lines();
    // The checks below index from the end, so a wrong size must stop the test here.
    ASSERT_EQ(lines.size(), OutputTail::kMaxLines);
    EXPECT_EQ(lines.back(), "last");
    // Each x is one character and one byte, so length() can be held against a limit in bytes.
    EXPECT_EQ(lines[lines.size() - 2].length(), OutputTail::kMaxLineBytes);
    EXPECT_EQ(lines.front(), "line " + std::to_string(1000 - OutputTail::kMaxLines + 2));
    tail.Clear();
    EXPECT_TRUE(tail.Lines().empty());
}

TEST(PickErrorLine, PrefersTheCauseOverGenericTrailers)
{
    struct Case
    {
        const char* what;
        std::vector<wxString> lines;
        wxString picked;
    };
    // An empty pick means that no line counted as an error. In the cascade the first line names
    // the filter and beats the vaguer ones after it, while between two causes of equal weight the
    // later wins. The stats line carries "error=1" to show that the word alone does not make it a
    // candidate.
    const Case cases[] = {
        {"nothing telling", {"Input #0, mov", "  Duration: 00:00:02.00", "frame=  50 fps=0.0 q=-1.0 Lsize=  34kB time=00:00:01.96 bitrate= 142kbits/s speed=8.1x"}, ""},
        {"filter cascade", {"[AVFilterGraph @ 0x55] No such filter: 'nosuchfilter'", "Error reinitializing filters!",
                            "Failed to inject frame into filter network: Invalid argument",
                            "Error while processing the decoded data for stream #0:0",
                            "[aac @ 0x55] Qavg: 102.568", "[aac @ 0x55] 2 frames left in the queue on closing",
                            "Conversion failed!"},
         "[AVFilterGraph @ 0x55] No such filter: 'nosuchfilter'"},
        {"only the trailer", {"Stream mapping:", "Conversion failed!"}, "Conversion failed!"},
        {"a plain error beats the trailer", {"[mp4 @ 0x1] Could not allocate something", "Conversion failed!"},
         "[mp4 @ 0x1] Could not allocate something"},
        {"stats lines never count", {"x.mp4: No such file or directory", "frame=1 fps=0 time=00:00:00.04 error=1"},
         "x.mp4: No such file or directory"},
        {"the later cause wins among equals", {"a.mp4: Invalid data found when processing input", "b.mp4: No such file or directory"},
         "b.mp4: No such file or directory"},
    };
    for (const Case& c : cases)
    {
        wxArrayString lines;
        for (const wxString& line : c.lines)
            lines.push_back(line);
        EXPECT_EQ(PickErrorLine(lines), c.picked) << c.what;
    }
}

TEST(PickErrorLine, RealFfmpegFailures)
{
    TempDir tmp;
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 1.0);
    // This file exists but holds no media format, so ffmpeg fails at recognising it, not at
    // opening it as with missing.mp4.
    WriteFile(tmp / "garbage.mp4", std::string(5000, '\x5a') + "not a video at all");
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        std::string expected;  // part of the picked line
    };
    const Case cases[] = {
        {"bad codec", {"-i", clip, "-vcodec", "nosuchcodec"}, "Unknown encoder 'nosuchcodec'"},
        {"missing input", {"-i", tmp / "missing.mp4"}, "missing.mp4: No such file or directory"},
        {"garbage input", {"-i", tmp / "garbage.mp4"}, "garbage.mp4: Invalid data found when processing input"},
        {"bad option", {"-i", clip, "-nosuchoption", "3"}, "Unrecognized option 'nosuchoption'"},
        {"bad filter", {"-i", clip, "-vf", "nosuchfilter"}, "No such filter: 'nosuchfilter'"},
        {"output folder missing", {"-i", clip, "-c", "copy", "-f", "mp4"}, "No such file or directory"},
    };
    for (const Case& c : cases)
    {
        // With -nostdin ffmpeg does not read the test's own input, and the -y added below keeps it
        // from asking about an out.mp4 that is already there.
        std::vector<std::string> argv = {"ffmpeg", "-nostdin"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back("-y");
        // The case's name chooses the output path. The std::string makes this a comparison of
        // text, where two const char* would compare as pointers.
        argv.push_back(c.what == std::string("output folder missing") ? tmp / "nowhere/out.mp4" : tmp / "out.mp4");
        const ProgramResult result = RunProgram(argv);
        ASSERT_NE(result.exitCode, 0) << c.what << "\n" << result.output;
        // Fed in the small pieces a pipe may deliver.
        OutputTail tail;
        // The last piece may be shorter: 30 bytes would go in as 13, 13 and 4.
        for (size_t at = 0; at < result.output.size(); at += 13)
            tail.Feed(result.output.data() + at, std::min<size_t>(13, result.output.size() - at));
        const std::string picked = PickErrorLine(tail).utf8_string();
        // Only a part is looked for, since the picked line can also hold a prefix with an address
        // that changes from run to run.
        EXPECT_NE(picked.find(c.expected), std::string::npos)
            << c.what << ": picked \"" << picked << "\" from\n" << tail.Text().utf8_string();
        EXPECT_EQ(picked.find("Conversion failed"), std::string::npos) << c.what;
    }
}
}

TEST(UnopenedConcatInput, NamesTheInputOfTheConcatDemuxersLineOnly)
{
    struct Case
    {
        const char* what;
        std::string line;
        std::string input;
    };
    // The name runs to the last quote of the line, as stopping at the first would cut
    // "/x/it's.mp4" to "/x/it". Where the opening quote is the only one, the result is empty. The
    // Latin-1 byte E9 comes back as the UTF-8 pair C3 A9.
    const Case cases[] = {
        {"ffmpeg 5.1's line", "[concat @ 0x55e439805940] Impossible to open '/tmp/cc/c.mp4'", "/tmp/cc/c.mp4"},
        {"after a stats line on the same line",
         "frame=    1 fps=0.0 q=-1.0 size=       0kB    [concat @ 0x1] Impossible to open 'clip 2.mkv'", "clip 2.mkv"},
        {"a quote in the name", "[concat @ 0x1] Impossible to open '/x/it's.mp4'", "/x/it's.mp4"},
        {"UTF-8 name", "[concat @ 0x1] Impossible to open '/x/caf\xc3\xa9.mp4'", "/x/caf\xc3\xa9.mp4"},
        {"Latin-1 name", "[concat @ 0x1] Impossible to open '/x/caf\xe9.mp4'", "/x/caf\xc3\xa9.mp4"},
        {"another error", "list.txt: Invalid data found when processing input", ""},
        {"no closing quote", "[concat @ 0x1] Impossible to open '", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnopenedConcatInput(c.line).utf8_string(), c.input) << c.what;
}

TEST(DecodeUtf8OrLatin1, ValidUtf8ElseEveryByteAsLatin1)
{
    // C3 89 is valid UTF-8 for U+00C9. A lone C9 would need a continuation byte, but "c" follows,
    // so the whole string is read as Latin-1, where each byte is its own code point. The literals
    // are split because "c" and "b" are hex digits too.
    const struct
    {
        std::string bytes;
        const wchar_t* text;
    } cases[] = {
        {"\xC3\x89" "cole", L"\u00C9cole"},  // UTF-8
        {"\xC9" "cole", L"\u00C9cole"},      // the same name in Latin-1
        {"a\xFF" "b", L"a\u00FFb"},
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8OrLatin1(c.bytes), wxString(c.text)) << c.bytes;
}

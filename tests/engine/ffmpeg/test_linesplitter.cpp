// The one line splitter of ffmpeg's output: every rule for a carriage
// return and for an over-long line, fed whole and in pieces cut anywhere.

#include "engine/ffmpeg/linesplitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Return = LineSplitter::Return;
using OverLong = LineSplitter::OverLong;

// What a feed leaves behind: the lines handed over, and the text still held as unfinished. Both
// are compared, so text that ends up on the wrong side counts as a difference.
struct Split
{
    std::vector<std::string> lines;
    std::string current;
    bool operator==(const Split& other) const { return lines == other.lines && current == other.current; }
};

// GoogleTest prints the two sides of a failed comparison through this operator. Bytes go out as
// they are, so a carriage return or NUL in a line is not made visible.
std::ostream& operator<<(std::ostream& out, const Split& split)
{
    out << "lines {";
    for (const std::string& line : split.lines)
        out << " \"" << line << "\"";
    return out << " } current \"" << split.current << "\"";
}

// Feeds `bytes` cut before each offset in `cuts` (ascending).
Split Feed(LineSplitter splitter, const std::string& bytes, const std::vector<size_t>& cuts = {})
{
    // The splitter came in by value, so the caller's own stays unfed and can serve for the next
    // feed from a clean start.
    Split split;
    size_t at = 0;
    // Feeds the bytes from `at` up to `to`. Equal offsets give an empty piece, which must change
    // nothing; a descending one would wrap the unsigned length, hence the ascending order asked
    // for.
    auto piece = [&](size_t to) {
        splitter.Feed(bytes.data() + at, to - at, [&](const std::string& line) { split.lines.push_back(line); });
        at = to;
    };
    for (size_t cut : cuts)
        piece(cut);
    // The rest after the last cut, or the whole input when there are no cuts.
    piece(bytes.size());
    split.current = splitter.Current();
    return split;
}

// The rules one byte at a time, written as plainly as they are stated: what
// the splitter must agree with however it scans.
Split Model(Return carriageReturn, size_t maxLine, OverLong overLong, const std::string& bytes)
{
    Split split;
    std::string line;
    // `pending` means a carriage return was seen and the old text goes as soon as another byte
    // comes; `dropping` means the rest of an over-long line is being thrown away.
    bool pending = false, dropping = false;
    for (const char c : bytes)
    {
        // Under EndsLine, CR LF is two line ends: "a\rb\r\nc" gives "a", "b" and an empty line,
        // and holds "c".
        if (c == '\n' || (c == '\r' && carriageReturn == Return::EndsLine))
        {
            // A dropped line gives nothing at its end, not even an empty line.
            if (!dropping)
                split.lines.push_back(line);
            line.clear();
            // A line end also cancels a pending restart, which is how "one\r\n" under RestartsLine
            // still gives "one".
            pending = dropping = false;
            continue;
        }
        if (c == '\r')
        {
            // Nothing is erased yet, so the old text can still be read or finished. Under Ignored
            // the flag stays false and the byte vanishes without counting towards the limit.
            pending = pending || carriageReturn == Return::RestartsLine;
            continue;
        }
        // The first ordinary byte after the return overwrites the line, and the new line starts
        // with no drop in force: with a limit of 4, dropping "abcdef\rgh\n" gives "gh".
        if (pending)
        {
            line.clear();
            pending = dropping = false;
        }
        if (dropping)
            continue;
        // Under Break a full line was already handed over below, so this holds only for a limit of
        // 0. Neither inner case applies then, and the byte is still added.
        if (line.size() >= maxLine)
        {
            if (overLong == OverLong::Truncate)
                continue;
            if (overLong == OverLong::Drop)
            {
                // What was kept so far goes too: with a limit of 4, the "e" of "abcde" discards
                // "abcd", and the unfinished line reads as empty from then on.
                line.clear();
                dropping = true;
                continue;
            }
        }
        line += c;
        // The piece is handed over as soon as it is full, without waiting for the next byte. So
        // "abcd\n" with a limit of 4 gives "abcd" and then an empty line, and with a limit of 0
        // each byte is a line.
        if (overLong == OverLong::Break && line.size() >= maxLine)
        {
            split.lines.push_back(line);
            line.clear();
        }
    }
    split.current = line;
    return split;
}

TEST(LineSplitter, EveryRuleGivesTheSameLinesHoweverTheBytesAreCut)
{
    struct Case
    {
        const char* what;
        Return carriageReturn;
        size_t maxLine;
        OverLong overLong;
        // A std::string rather than a C string, because one case holds a NUL and has to carry its
        // length with it.
        std::string bytes;
        Split expected;
    };
    // The expected results are written out by hand, so the splitter and the model are each held to
    // them and not merely to one another.
    const Case cases[] = {
        {"LF ends lines", Return::EndsLine, 64, OverLong::Truncate, "one\ntwo\n", {{"one", "two"}, ""}},
        {"empty lines", Return::Ignored, 64, OverLong::Drop, "\n\na\n", {{"", "", "a"}, ""}},
        {"unfinished line", Return::RestartsLine, 64, OverLong::Truncate, "a\nbc", {{"a"}, "bc"}},
        {"NUL is a plain byte", Return::EndsLine, 64, OverLong::Truncate, std::string("a\0b\n", 4),
         {{std::string("a\0b", 3)}, ""}},

        // What a carriage return does.
        {"CR ends a line", Return::EndsLine, 64, OverLong::Truncate, "a\rb\r\nc", {{"a", "b", ""}, "c"}},
        {"CR restarts the line", Return::RestartsLine, 64, OverLong::Truncate,
         "head\nframe=1\rframe=22\rx\n", {{"head", "x"}, ""}},
        {"CR LF under terminal rules", Return::RestartsLine, 64, OverLong::Truncate, "one\r\ntwo\r\n",
         {{"one", "two"}, ""}},
        {"the old text stands until overwritten", Return::RestartsLine, 64, OverLong::Truncate,
         "a\nframe=9\r", {{"a"}, "frame=9"}},
        {"several CRs, then text", Return::RestartsLine, 64, OverLong::Break, "abc\r\r\rd", {{}, "d"}},
        {"CR ignored", Return::Ignored, 64, OverLong::Drop, "a\r\nb\rc\n", {{"a", "bc"}, ""}},

        // Past the longest line kept.
        {"truncated", Return::EndsLine, 4, OverLong::Truncate, "abcdefg\nhi\nabcd\n", {{"abcd", "hi", "abcd"}, ""}},
        {"truncated, unfinished", Return::EndsLine, 4, OverLong::Truncate, "abcdefg", {{}, "abcd"}},
        {"truncated, then restarted", Return::RestartsLine, 4, OverLong::Truncate, "abcdefg\rxy\n", {{"xy"}, ""}},
        {"dropped whole, at the limit kept", Return::Ignored, 4, OverLong::Drop, "abcd\nabcde\nxy\n",
         {{"abcd", "xy"}, ""}},
        {"an ignored CR does not count", Return::Ignored, 4, OverLong::Drop, "ab\r\rcd\n", {{"abcd"}, ""}},
        {"dropped while unfinished", Return::Ignored, 4, OverLong::Drop, "ok\nabcdefgh", {{"ok"}, ""}},
        {"a CR ends a dropped line", Return::EndsLine, 4, OverLong::Drop, "abcdef\rgh\n", {{"gh"}, ""}},
        {"a restart ends the drop", Return::RestartsLine, 4, OverLong::Drop, "abcdef\rgh\n", {{"gh"}, ""}},
        {"a dropped line's end gives nothing", Return::RestartsLine, 4, OverLong::Drop, "abcdef\r\nz\n",
         {{"z"}, ""}},
        {"broken into pieces", Return::EndsLine, 4, OverLong::Break, "abcdefghij\n", {{"abcd", "efgh", "ij"}, ""}},
        {"broken at the limit, then its end", Return::EndsLine, 4, OverLong::Break, "abcd\n", {{"abcd", ""}, ""}},
        {"broken, nothing left over", Return::EndsLine, 4, OverLong::Break, "abcdefgh", {{"abcd", "efgh"}, ""}},
        {"broken after a restart", Return::RestartsLine, 4, OverLong::Break, "ab\rcdefg\n", {{"cdef", "g"}, ""}},
        {"a limit of 0 keeps one byte", Return::EndsLine, 0, OverLong::Break, "ab\n", {{"a", "b", ""}, ""}},
    };
    for (const Case& c : cases)
    {
        const LineSplitter splitter(c.carriageReturn, c.maxLine, c.overLong);
        const std::string& bytes = c.bytes;
        EXPECT_EQ(Feed(splitter, bytes), c.expected) << c.what << ": whole";
        // The random test below takes the model's word as the truth, so the model has to pass the
        // same cases.
        EXPECT_EQ(Model(c.carriageReturn, c.maxLine, c.overLong, bytes), c.expected) << c.what << ": model";
        std::vector<size_t> everyByte;
        // Cuts start at 1 because one at 0 would only add an empty piece; the last byte goes in
        // with the final feed.
        for (size_t i = 1; i < bytes.size(); ++i)
            everyByte.push_back(i);
        EXPECT_EQ(Feed(splitter, bytes, everyByte), c.expected) << c.what << ": byte by byte";
        // Tries each pair of cuts, including equal ones and both ends, so empty pieces occur at
        // the start, middle and end. The count grows with the square of the length: the three
        // bytes of "ab\n" take 10 feeds.
        for (size_t i = 0; i <= bytes.size(); ++i)
            for (size_t j = i; j <= bytes.size(); ++j)
                EXPECT_EQ(Feed(splitter, bytes, {i, j}), c.expected) << c.what << ": cut at " << i << " and " << j;
    }
}

TEST(LineSplitter, AgreesWithTheRulesByteByByteOnRandomOutput)
{
    // Few kinds of bytes and short limits, so that every rule meets every
    // other often: line ends in runs, lines at, under and past the limit.
    std::mt19937 random(20240611);
    // LF must stay last: rounds that pick from only the first three entries leave it out by
    // position.
    const char alphabet[] = {'a', 'b', '\r', '\n'};
    for (Return carriageReturn : {Return::EndsLine, Return::RestartsLine, Return::Ignored})
        for (OverLong overLong : {OverLong::Truncate, OverLong::Drop, OverLong::Break})
            for (size_t maxLine : {1, 2, 3, 7})
                for (int round = 0; round < 300; ++round)
                {
                    // Lengths run from 0 to 39, so empty input is tried as well. The letters are
                    // placeholders that the loop below overwrites.
                    std::string bytes(random() % 40, 'a');
                    // Every other round without LF: long lines, CRs inside them.
                    for (char& c : bytes)
                        c = alphabet[random() % (round % 2 ? 4 : 3)];
                    std::vector<size_t> cuts;
                    // The first cut falls at 0, giving an empty first piece; after that the pieces
                    // are 1 to 6 bytes long.
                    for (size_t at = 0; at < bytes.size(); at += 1 + random() % 6)
                        cuts.push_back(at);
                    const Split expected = Model(carriageReturn, maxLine, overLong, bytes);
                    const LineSplitter splitter(carriageReturn, maxLine, overLong);
                    // Stops at the first mismatch, since thousands of rounds could fail for one
                    // cause. The fixed seed brings the same inputs on each run.
                    ASSERT_EQ(Feed(splitter, bytes, cuts), expected)
                        << "rules " << int(carriageReturn) << "/" << int(overLong) << " limit " << maxLine
                        << " bytes \"" << bytes << "\"";
                }
}

TEST(LineSplitter, ClearForgetsTheUnfinishedLineAndAnyDrop)
{
    // `before` is fed and then cleared away; `lines` is what must come out in all, so a line given
    // too early would show up too.
    struct Case
    {
        const char* what;
        Return carriageReturn;
        OverLong overLong;
        std::string before;
        std::string after;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"unfinished text", Return::EndsLine, OverLong::Truncate, "abc", "d\n", {"d"}},
        {"a line being dropped", Return::Ignored, OverLong::Drop, "abcdefgh", "d\n", {"d"}},
        {"a pending restart", Return::RestartsLine, OverLong::Truncate, "abc\r", "\n", {""}},
    };
    for (const Case& c : cases)
    {
        // The limit of 4 makes "abcdefgh" long enough to be in the middle of a drop when Clear is
        // called.
        LineSplitter splitter(c.carriageReturn, 4, c.overLong);
        std::vector<std::string> lines;
        auto add = [&](const std::string& line) { lines.push_back(line); };
        splitter.Feed(c.before.data(), c.before.size(), add);
        splitter.Clear();
        EXPECT_EQ(splitter.Current(), "") << c.what;
        // State left over would show here: kept text would turn "d" into "abcd", a drop still in
        // force would give no line, and an old line awaiting its restart would come out as "abc"
        // instead of empty.
        splitter.Feed(c.after.data(), c.after.size(), add);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(LineSplitter, MegabytesOfOutputKeepMemoryBounded)
{
    // A writer that never ends its line, under each rule for what is past
    // the limit: what is held stays within the limit.
    const std::string chunk(1 << 16, 'x');
    for (OverLong overLong : {OverLong::Truncate, OverLong::Drop, OverLong::Break})
    {
        LineSplitter splitter(Return::RestartsLine, 512, overLong);
        size_t lines = 0;
        for (int i = 0; i < 64; ++i)
            splitter.Feed(chunk.data(), chunk.size(), [&](const std::string& line) {
                // Only Break hands over lines here, as the input has no line end, and each piece
                // must be exactly the limit long.
                EXPECT_EQ(line.size(), 512u);
                ++lines;
            });
        EXPECT_LE(splitter.Current().size(), 512u) << int(overLong);
        // Under Break, 64 chunks of 65536 bytes make 4194304 bytes, or 8192 pieces of 512. The
        // chunk length is a multiple of 512, so the division leaves nothing over.
        EXPECT_EQ(lines, overLong == OverLong::Break ? 64u * chunk.size() / 512 : 0u) << int(overLong);
    }
}
}

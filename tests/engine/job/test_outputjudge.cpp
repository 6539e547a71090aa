// What the switches ask of an output, and what its streams and length say
// against its inputs; ffmpeg's words of damage; the reader's streams
// answer as it travels.

#include "engine/ffmpeg/damagewords.h"
#include "engine/ffmpeg/readerprotocol.h"
#include "engine/job/outputjudge.h"
#include "engine/ffmpeg/ffmpegcommand.h"

#include <gtest/gtest.h>

namespace
{
// Takes the switches as a user would type them, quotes included, and splits them before asking.
// The default output name ends in .mkv, so that the extension drops nothing by itself.
AskedOutput Asked(const char* switches, const char* output = "/out/a.mkv")
{
    wxArrayString arguments;
    wxString error;
    // A failed split is reported with the switches but does not end the test, so the checks that
    // follow run on whatever was split.
    EXPECT_TRUE(SplitSwitches(switches, arguments, error)) << switches;
    return AskedBySwitches(arguments, output);
}

// Builds what the reader would report for a file. Each letter of kinds is one stream: v for video,
// a for audio, p for cover art, d for data. "va" gives a video stream at the given rate and an
// audio stream with rate 0.
MediaStreams Media(double seconds, const char* kinds, double rate = 25)
{
    MediaStreams media;
    // Set even when kinds is empty, which describes a file that opens but has no streams. That is
    // a different case from one that does not open.
    media.opened = true;
    media.seconds = seconds;
    for (const char* kind = kinds; *kind; ++kind)
        media.streams.push_back({*kind, *kind == 'v' ? "h264" : "aac", *kind == 'v' ? rate : 0});
    return media;
}
} // namespace

// A kind counts as dropped only when the switches or the output's extension make it certain. "-map
// 0:a:0" leaves no video, but "-map 0:1" may be either kind, so nothing is claimed. A filter
// counts as changing the length where it stands in a filter switch: setpts in a -metadata title
// does not. The extension is matched in any case, as a.MP3 shows.
TEST(AskedBySwitches, ReadsWhatTheSwitchesAndTheNameDrop)
{
    const struct
    {
        const char* switches;
        const char* output;
        bool dropsVideo, dropsAudio, changesLength;
    } cases[] = {
        {"-c copy", "/o/a.mkv", false, false, false},
        {"-vn -c:a libmp3lame", "/o/a.mkv", true, false, false},
        {"-an", "/o/a.mkv", false, true, false},
        {"", "/o/a.MP3", true, false, false},
        {"", "/o/a.m4a", true, false, false},
        {"", "/o/a.opus", true, false, false},
        {"", "/o/a.gif", false, true, false},
        {"-map 0:a:0", "/o/a.mkv", true, false, false},
        {"-map 0:v -map 0:a", "/o/a.mkv", false, false, false},
        {"-map 0:1", "/o/a.mkv", false, false, false},  // an index: any kind
        {"-map 0 -map -0:a", "/o/a.mkv", false, false, false},
        {"-map [out]", "/o/a.mkv", false, false, false},
        {"-t 5", "/o/a.mkv", false, false, true},
        {"-to 00:01:00", "/o/a.mkv", false, false, true},
        {"-frames:v 10", "/o/a.mkv", false, false, true},
        {"-ss 3", "/o/a.mkv", false, false, true},
        {"-shortest", "/o/a.mkv", false, false, true},
        {"-af atempo=2", "/o/a.mkv", false, false, true},
        {"-vf \"setpts=0.5*PTS\"", "/o/a.mkv", false, false, true},
        {"-filter:v scale=640:-2,fps=25", "/o/a.mkv", false, false, false},
        {"-metadata title=setpts", "/o/a.mkv", false, false, false},
        {"-filter_complex [0:v]trim=0:5[v] -map [v]", "/o/a.mkv", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.switches) + " " + c.output);
        const AskedOutput asked = Asked(c.switches, c.output);
        EXPECT_EQ(asked.dropsVideo, c.dropsVideo);
        EXPECT_EQ(asked.dropsAudio, c.dropsAudio);
        EXPECT_EQ(asked.changesLength, c.changesLength);
    }
}

// The rule holds a kind, a start and a length, with -1 for a length that was not given. The list
// holds the lengths of the inputs.
TEST(ExpectedSeconds, WholeSegmentCutToTheEndAndSum)
{
    EXPECT_DOUBLE_EQ(ExpectedSeconds({LengthRule::Whole, 0, -1}, {10}), 10);
    EXPECT_DOUBLE_EQ(ExpectedSeconds({LengthRule::Segment, 2, 3}, {10}), 3);
    // From 8 there are just 10 - 8 = 2 seconds left, so the 5 asked for are cut to 2.
    EXPECT_DOUBLE_EQ(ExpectedSeconds({LengthRule::Segment, 8, 5}, {10}), 2);
    // Without a length the segment runs to the end of the input: 10 - 4 = 6.
    EXPECT_DOUBLE_EQ(ExpectedSeconds({LengthRule::Segment, 4, -1}, {10}), 6);
    EXPECT_DOUBLE_EQ(ExpectedSeconds({LengthRule::Sum, 0, -1}, {10, 2.5}), 12.5);
    // One unknown length makes the whole sum unknown. Adding the -1 in would give 9, a believable
    // but wrong length to judge an output by.
    EXPECT_LT(ExpectedSeconds({LengthRule::Sum, 0, -1}, {10, -1}), 0);
}

// Covers the order of the checks as well as the checks themselves: an output that is short and
// also has damage words is reported as short.
TEST(JudgeOutput, EachVerdictAndItsWords)
{
    // Left at its defaults it drops nothing and keeps the length, so the output owes each kind of
    // stream its input has.
    const AskedOutput keepAll;
    const LengthRule whole;
    AskedOutput noVideo;
    noVideo.dropsVideo = true;
    AskedOutput lengthChanged;
    lengthChanged.changesLength = true;
    // Not marked as opened. It serves both as an output that fails and as an input that leaves
    // nothing to compare with.
    MediaStreams unopened;
    unopened.why = "Invalid data found when processing input";
    RunSigns damage;
    damage.damage = "File ended prematurely";
    RunSigns errors;
    errors.decodeErrors = 14;
    // An output may fall short by half a second or by two frames, whichever is longer. At 25 fps,
    // 9.4 s of 10 s is 0.6 s short and is reported; at 2 fps two frames last a second, so 9.1 s
    // passes. Lengths are worded with one decimal: 6.04 and 10.02 become "6.0 s of 10.0 s".
    const struct
    {
        const char* what;
        MediaStreams output;
        MediaStreams input;
        AskedOutput asked;
        RunSigns signs;
        OutputVerdict::Kind kind;
        const char* text;
    } cases[] = {
        {"as long as its input", Media(10.02, "va"), Media(10, "va"), keepAll, {}, OutputVerdict::Good, ""},
        {"within two frames at 2 fps", Media(9.1, "v", 2), Media(10, "v", 2), keepAll, {}, OutputVerdict::Good, ""},
        {"short", Media(6.04, "va"), Media(10.02, "va"), keepAll, {}, OutputVerdict::Short, "6.0 s of 10.0 s"},
        {"just past half a second", Media(9.4, "va"), Media(10, "va"), keepAll, {}, OutputVerdict::Short,
         "9.4 s of 10.0 s"},
        {"shorter on purpose", Media(5, "va"), Media(10, "va"), lengthChanged, {}, OutputVerdict::Good, ""},
        // A stream copy's segment starts at a keyframe before its start.
        {"longer", Media(12, "va"), Media(10, "va"), keepAll, {}, OutputVerdict::Good, ""},
        {"damage words", Media(10, "va"), Media(10, "va"), keepAll, damage, OutputVerdict::Warned,
         "ffmpeg reported 'File ended prematurely'"},
        {"short wins over words", Media(6, "va"), Media(10, "va"), keepAll, damage, OutputVerdict::Short,
         "6.0 s of 10.0 s"},
        {"decoding errors", Media(10, "va"), Media(10, "va"), keepAll, errors, OutputVerdict::Warned,
         "14 decoding errors"},
        {"does not open", unopened, Media(10, "va"), keepAll, {}, OutputVerdict::Failed,
         "the output does not open: Invalid data found when processing input"},
        {"no streams", Media(0, ""), Media(10, "va"), keepAll, {}, OutputVerdict::Failed, "no streams in the output"},
        {"no video", Media(10, "a"), Media(10, "va"), keepAll, {}, OutputVerdict::Failed, "no video stream"},
        {"video dropped", Media(10, "a"), Media(10, "va"), noVideo, {}, OutputVerdict::Good, ""},
        {"cover art is no video", Media(10, "a"), Media(10, "pa"), keepAll, {}, OutputVerdict::Good, ""},
        {"no audio", Media(10, "v"), Media(10, "va"), keepAll, {}, OutputVerdict::Failed, "no audio stream"},
        {"an input the reader cannot read", unopened, unopened, keepAll, {}, OutputVerdict::Good, ""},
        {"an input without sound or picture", unopened, Media(1, "d"), keepAll, {}, OutputVerdict::Good, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has one input and the default length rule, so the length expected is that of
        // the input.
        const OutputVerdict verdict = JudgeOutput(c.output, {c.input}, c.asked, whole, c.signs);
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.text.utf8_string(), c.text);
    }
}

// The output is fed as it would come from a pipe, in pieces that can end in the middle of a word.
TEST(DamageWords, FindsTheFirstPhraseInAnyCaseAcrossPieces)
{
    DamageWords words;
    const std::string output = "frame=  10 fps=0.0\r[matroska,webm @ 0x1] File ended pre";
    words.Feed(output.data(), output.size());
    // "File ended pre" is not yet a phrase. The scanner must keep the unfinished line until the
    // rest of it arrives.
    EXPECT_EQ(words.First(), "");
    const std::string rest = "maturely\n[h264 @ 0x2] Error while decoding stream #0:0\n";
    words.Feed(rest.data(), rest.size());
    EXPECT_EQ(words.First(), "File ended prematurely");
    // Two lines carry a phrase, the ended file and the decoding error. The count goes on after the
    // first phrase has been kept.
    EXPECT_EQ(words.Lines(), 2);
    // A new scanner, since the first one keeps its phrase. These are ordinary closing lines of a
    // run and must not be taken for damage.
    DamageWords clean;
    const std::string fine = "video:109kB audio:50kB subtitle:0kB\n[aac @ 0x3] Qavg: 121.223\n";
    clean.Feed(fine.data(), fine.size());
    EXPECT_EQ(clean.First(), "");
}

TEST(ReaderProtocol, StreamsTravelAsTheyWereRead)
{
    MediaStreams media = Media(6.04, "vap", 29.97);
    media.streams[1].codec = "pcm s16le";  // a blank would split the line
    // Two requests of different kinds wait in one buffer, as they may when the reader is slower
    // than the sender. TakeRequest must remove just the first and leave the second whole.
    std::string buffer = ReaderProtocol::StreamsRequest("/a b/c.mkv") + ReaderProtocol::Request("/d");
    std::string path;
    bool streams = false;
    ASSERT_EQ(ReaderProtocol::TakeRequest(buffer, path, streams), ReaderProtocol::Taken::Request);
    EXPECT_TRUE(streams);
    EXPECT_EQ(path, "/a b/c.mkv");
    ASSERT_EQ(ReaderProtocol::TakeRequest(buffer, path, streams), ReaderProtocol::Taken::Request);
    // Still true from the first request, so this passes only if a plain request clears the flag.
    EXPECT_FALSE(streams);
    EXPECT_EQ(path, "/d");
    // The old reader's request reading refuses a streams request.
    std::string old = ReaderProtocol::StreamsRequest("/x");
    EXPECT_EQ(ReaderProtocol::TakeRequest(old, path), ReaderProtocol::Taken::Malformed);

    const std::string line = ReaderProtocol::StreamsAnswer(media);
    // The line break ends the answer on the wire and is not part of what ReadStreamsAnswer takes,
    // so it is cut off before the call.
    ASSERT_EQ(line.back(), '\n');
    MediaStreams read;
    ASSERT_TRUE(ReaderProtocol::ReadStreamsAnswer(line.substr(0, line.size() - 1), read));
    EXPECT_DOUBLE_EQ(read.seconds, 6.04);
    ASSERT_EQ(read.streams.size(), 3u);
    EXPECT_EQ(read.streams[0].kind, 'v');
    // The rate comes from the video stream; Media gave the audio and the cover art a rate of 0.
    EXPECT_DOUBLE_EQ(read.VideoRate(), 29.97);
    EXPECT_EQ(read.streams[1].codec, "pcm_s16le");
    EXPECT_TRUE(read.Has('p'));

    MediaStreams unopened;
    // A line break inside the reason would end the answer early, so it travels as a blank.
    unopened.why = "moov atom not found\nreally";
    MediaStreams none;
    const std::string refused = ReaderProtocol::StreamsAnswer(unopened);
    // A refusal reads as false but still fills in why, so the caller can show the reader's own
    // words.
    EXPECT_FALSE(ReaderProtocol::ReadStreamsAnswer(refused.substr(0, refused.size() - 1), none));
    EXPECT_EQ(none.why, "moov atom not found really");
    // The stream entry breaks off after its codec, and the line is refused.
    EXPECT_FALSE(ReaderProtocol::ReadStreamsAnswer("streams 1.5 v:h264", none));
}

// Reading ffmpeg's progress records and its banner's durations, the batch
// estimate weighted by media duration, and the launched command's switches.

#include "engine/ffmpeg/ffmpegcommand.h"
#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/job/joindurations.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Records as ffmpeg 5.1 writes them with -progress (taken from a real run):
// the first one before any packet, then one mid-run and the last.
const char kRecords[] =
    "frame=0\nfps=0.00\nstream_0_0_q=0.0\nbitrate=N/A\ntotal_size=N/A\n"
    "out_time_us=N/A\nout_time_ms=N/A\nout_time=N/A\ndup_frames=0\ndrop_frames=0\nspeed=N/A\n"
    "progress=continue\n"
    "frame=46\nfps=0.00\nstream_0_0_q=0.0\nbitrate=   0.2kbits/s\ntotal_size=48\n"
    "out_time_us=1927256\nout_time_ms=1927256\nout_time=00:00:01.927256\ndup_frames=0\n"
    "drop_frames=0\nspeed=2.98x\nprogress=continue\n"
    "frame=50\nfps=0.00\nstream_0_0_q=-1.0\nbitrate= 142.0kbits/s\ntotal_size=35863\n"
    "out_time_us=2020136\nout_time_ms=2020136\nout_time=00:00:02.020136\ndup_frames=0\n"
    "drop_frames=0\nspeed=2.32x\nprogress=end\n";

std::vector<FfmpegProgress> FeedInPieces(const std::string& bytes, size_t piece)
{
    std::vector<FfmpegProgress> records;
    FfmpegProgressReader reader([&](const FfmpegProgress& record) { records.push_back(record); });
    for (size_t at = 0; at < bytes.size(); at += piece)
        reader.Feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    return records;
}

TEST(FfmpegProgressReader, ReadsRecordsFedInAnyPieces)
{
    for (size_t piece : {size_t(1), size_t(7), size_t(64), sizeof kRecords})
    {
        const std::vector<FfmpegProgress> records = FeedInPieces(kRecords, piece);
        ASSERT_EQ(records.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(records[0].outTime, -1) << "N/A is unknown";
        EXPECT_EQ(records[0].speed, -1);
        EXPECT_EQ(records[0].totalSize, -1);
        EXPECT_FALSE(records[0].ended);
        EXPECT_DOUBLE_EQ(records[1].outTime, 1.927256);
        EXPECT_DOUBLE_EQ(records[1].speed, 2.98);
        EXPECT_EQ(records[1].totalSize, 48);
        EXPECT_EQ(records[1].frame, 46);
        EXPECT_DOUBLE_EQ(records[2].outTime, 2.020136);
        EXPECT_EQ(records[2].totalSize, 35863);
        EXPECT_TRUE(records[2].ended);
    }
}

TEST(FfmpegProgressReader, OddRecords)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        double outTime;
        bool ended;
        size_t records;
    };
    const Case cases[] = {
        {"only the clock", "out_time=01:02:03.500000\nprogress=continue\n", 3723.5, false, 1},
        {"negative time before the first packet", "out_time_us=-9223372036854775807\nout_time=-2562047788:00:54.775807\nprogress=continue\n", -1, false, 1},
        {"a record not yet ended is not reported", "out_time_us=5000000\n", -1, false, 0},
        {"CR LF line ends", "out_time_us=3000000\r\nprogress=end\r\n", 3, true, 1},
        {"garbage in between", "hello\n=\nout_time_us=x\nprogress=continue\n", -1, false, 1},
        {"an endless line is dropped", std::string(10000, 'x') + "\nout_time_us=1000000\nprogress=continue\n", 1, false, 1},
    };
    for (const Case& c : cases)
    {
        FfmpegProgressReader reader;
        reader.Feed(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(reader.HasRecord(), c.records > 0) << c.what;
        EXPECT_DOUBLE_EQ(reader.Last().outTime, c.outTime) << c.what;
        EXPECT_EQ(reader.Ended(), c.ended) << c.what;
    }
}

TEST(ParseFfmpegClock, Table)
{
    const std::pair<const char*, double> cases[] = {
        {"00:00:02.00", 2.0},     {"00:01:02.50", 62.5},  {"01:00:00", 3600.0},
        {"123:00:00.5", 442800.5}, {"N/A", -1},            {"", -1},
        {"12.5", -1},             {"-00:00:01", -1},      {"00:xx:01", -1},
    };
    for (const auto& [text, seconds] : cases)
        EXPECT_DOUBLE_EQ(ParseFfmpegClock(text), seconds) << text;
}

TEST(FfmpegDurationReader, ReadsOneDurationPerInput)
{
    const std::string banner =
        "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
        "  built with gcc 12 (Debian 12.2.0-14)\n"
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
        "  Metadata:\n"
        "    title           : Duration: 99:00:00.00, fake\n"
        "  Duration: 00:01:02.50, start: 0.000000, bitrate: 117 kb/s\n"
        "  Stream #0:0[0x1](und): Video: h264\n"
        "Input #1, lavfi, from 'sine=d=1':\n"
        "  Duration: N/A, start: 0.000000, bitrate: 705 kb/s\n"
        "Input #2, matroska,webm, from 'c.mkv':\n"
        "  Stream #2:0: Video: vp9\n"
        "Stream mapping:\n"
        "  Duration: 00:00:09.00, start: 0.000000\n"
        "frame=   10 fps=0.0 q=0.0 size=       0kB time=00:00:00.40 bitrate=N/A speed=N/A    \r";
    for (size_t piece : {size_t(1), size_t(5), banner.size()})
    {
        FfmpegDurationReader reader;
        for (size_t at = 0; at < banner.size(); at += piece)
            reader.Feed(banner.data() + at, std::min(piece, banner.size() - at));
        // The metadata's text and the line after the banner do not count;
        // an input without a Duration line is unknown.
        EXPECT_EQ(reader.Durations(), (std::vector<double>{62.5, -1, -1})) << piece;
        EXPECT_DOUBLE_EQ(reader.First(), 62.5);
        EXPECT_TRUE(reader.BannerOver());
    }
    FfmpegDurationReader none;
    none.Feed("x\n", 2);
    EXPECT_EQ(none.First(), -1);
}

// ---------------------------------------------------------------------------

TEST(BatchEstimator, WeighsStepsByMediaDuration)
{
    // Three whole files of 10, 30 and 60 s.
    BatchEstimator batch(std::vector<StepShape>(3));
    batch.Start(100);
    batch.SetInputDuration(0, 0, 10);
    batch.SetInputDuration(1, 0, 30);
    batch.SetInputDuration(2, 0, 60);
    EXPECT_EQ(batch.TimeLeft(100), -1) << "nothing done yet";
    batch.StepStarted(0, 100);
    batch.StepProgress(0, 5, 102);
    EXPECT_DOUBLE_EQ(batch.StepFraction(0), 0.5);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.05);
    batch.StepFinished(0, 104);
    batch.StepStarted(1, 104);
    batch.StepProgress(1, 15, 110);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.25);
    // A quarter in 10 s: 30 s to go.
    EXPECT_DOUBLE_EQ(batch.Elapsed(110), 10);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(110), 30);
    EXPECT_EQ(batch.CurrentStep(), 1u);
    // A step still running when the next starts (several files at once)
    // keeps its part; once finished it counts whole.
    batch.StepStarted(2, 115);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.25);
    batch.StepFinished(1, 115);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.4);
    batch.StepProgress(2, 120, 130);  // beyond the duration: at most all of it
    EXPECT_DOUBLE_EQ(batch.StepFraction(2), 1);
    batch.StepFinished(2, 131);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 1);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(131), 0);
}

TEST(BatchEstimator, UnknownDurationsUseWhatIsKnown)
{
    BatchEstimator batch(std::vector<StepShape>(4));
    batch.Start(0);
    batch.StepStarted(0, 0);
    batch.StepProgress(0, 3, 1);
    // Nothing known and nothing finished: indeterminate.
    EXPECT_EQ(batch.StepFraction(0), -1);
    EXPECT_EQ(batch.BatchFraction(), -1);
    EXPECT_EQ(batch.TimeLeft(5), -1);
    // Nothing known, one finished: every step counts the same.
    batch.StepFinished(0, 2);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.25);
    // Step 1 is 20 s long: the unknown ones count as the known average.
    batch.StepStarted(1, 2);
    batch.SetInputDuration(1, 0, 20);
    batch.StepProgress(1, 10, 4);
    EXPECT_DOUBLE_EQ(batch.StepFraction(1), 0.5);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 30.0 / 80.0);
    // Step 2 turns out to be 60 s: the unknown ones now count 40 s each.
    batch.StepStarted(2, 6);
    batch.SetInputDuration(2, 0, 60);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 60.0 / 160.0);
    // A negative or NaN duration stays unknown.
    batch.SetInputDuration(3, 0, -5);
    EXPECT_EQ(batch.ExpectedLength(3), -1);
    batch.SetInputDuration(3, 0, std::nan(""));
    EXPECT_EQ(batch.ExpectedLength(3), -1);
}

// A broken header may claim any length; beyond a believable one it tells
// nothing, and the file weighs what an unknown one does.
TEST(BatchEstimator, LengthsBeyondBelievingAreUnknown)
{
    const double kInt64Microseconds = 9223372036854.775807;  // the most libavformat can hold
    const std::pair<double, double> claims[] = {
        {0, 0}, {kLongestBelievableSpan, kLongestBelievableSpan}, {kLongestBelievableSpan + 1, -1},
        {4294967.295, -1}, {kInt64Microseconds, -1}, {1e300, -1},
        {std::numeric_limits<double>::infinity(), -1}, {std::nan(""), -1},
    };
    for (const auto& [claimed, believed] : claims)
    {
        BatchEstimator one(std::vector<StepShape>(1));
        one.SetInputDuration(0, 0, claimed);
        EXPECT_EQ(one.InputDuration(0, 0), believed) << claimed;
        EXPECT_EQ(one.ExpectedLength(0), believed) << claimed;
    }

    // The absurd file first, then a 10 s one: the first counts as the known
    // average, so the bar is half full once it is done, and the time left is
    // unknown until then rather than ages.
    BatchEstimator batch(std::vector<StepShape>(2));
    batch.Start(0);
    batch.SetInputDuration(0, 0, kInt64Microseconds);
    batch.SetInputDuration(1, 0, 10);
    batch.StepStarted(0, 0);
    batch.StepProgress(0, 5, 5);
    EXPECT_EQ(batch.StepFraction(0), -1);
    EXPECT_EQ(batch.TimeLeft(5), -1);
    batch.StepFinished(0, 10);
    batch.StepStarted(1, 10);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.5);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(10), 10);
}

// The time left is the pace so far applied to the rest, but never longer
// than believable: a tiny fraction after a long run says "unknown".
TEST(BatchEstimator, TimeLeftBeyondBelievingIsUnknown)
{
    struct Case
    {
        double ran, written, length, left;
    };
    const Case cases[] = {
        {10, 1, kLongestBelievableSpan, -1},
        {10, 5, 10, 10},
        {kLongestBelievableSpan, 50, 100, kLongestBelievableSpan},
        {kLongestBelievableSpan, 49, 100, -1},
        {1e300, 50, 100, -1},
    };
    for (const Case& c : cases)
    {
        BatchEstimator batch(std::vector<StepShape>(1));
        batch.SetInputDuration(0, 0, c.length);
        batch.StepStarted(0, 0);
        batch.StepProgress(0, c.written, c.ran);
        EXPECT_DOUBLE_EQ(batch.TimeLeft(c.ran), c.left) << c.ran << " s for " << c.written << " of " << c.length;
    }
}

TEST(BatchEstimator, NeverGoesBackWhenADurationComesIn)
{
    BatchEstimator batch(std::vector<StepShape>(3));
    batch.StepStarted(0, 0);
    batch.SetInputDuration(0, 0, 2);
    batch.StepFinished(0, 2);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 1.0 / 3);
    // Step 1 is 4 s: 2 of 9 s would be less than shown before.
    batch.StepStarted(1, 2);
    batch.SetInputDuration(1, 0, 4);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 1.0 / 3);
    batch.StepProgress(1, 3, 4);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 5.0 / 9);
}

TEST(BatchEstimator, SegmentCountsItsCutLength)
{
    struct Case
    {
        const char* what;
        double start, length, media, expected;
    };
    const Case cases[] = {
        {"inside the media", 10, 5, 60, 5},
        {"runs past the end", 50, 20, 60, 10},
        {"starts after the end", 70, 5, 60, 0},
        {"no end time: to the end", 15, -1, 60, 45},
        {"media unknown: the cut's own length", 10, 5, -1, 5},
        {"media and end unknown", 10, -1, -1, -1},
        {"media unknown, a cut longer than believable", 0, 1e9, -1, -1},
        {"a cut longer than believable of a known file: the rest of it", 0, 1e9, 60, 60},
    };
    for (const Case& c : cases)
    {
        StepShape shape;
        shape.kind = StepShape::Segment;
        shape.cutStart = c.start;
        shape.cutLength = c.length;
        BatchEstimator batch({shape});
        batch.SetInputDuration(0, 0, c.media);
        EXPECT_DOUBLE_EQ(batch.ExpectedLength(0), c.expected) << c.what;
    }
    // ffmpeg's out_time of a cut counts from the cut's start.
    StepShape shape;
    shape.kind = StepShape::Segment;
    shape.cutStart = 30;
    shape.cutLength = 10;
    BatchEstimator batch({shape});
    batch.SetInputDuration(0, 0, 120);
    batch.StepStarted(0, 0);
    batch.StepProgress(0, 4, 1);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.4);
}

TEST(BatchEstimator, ConcatenationIsTheSumOfItsInputs)
{
    StepShape join;
    join.kind = StepShape::Join;
    join.inputs = 3;
    BatchEstimator batch({join});
    batch.Start(0);
    batch.SetInputDuration(0, 0, 10);
    batch.SetInputDuration(0, 1, 20);
    EXPECT_EQ(batch.ExpectedLength(0), -1) << "one input still unknown";
    batch.StepStarted(0, 0);
    batch.StepProgress(0, 15, 3);
    EXPECT_EQ(batch.BatchFraction(), -1);
    batch.SetInputDuration(0, 2, 30);
    EXPECT_DOUBLE_EQ(batch.ExpectedLength(0), 60);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.25);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(3), 9);
    batch.SetInputDuration(0, 3, 99);  // no such input: ignored
    EXPECT_DOUBLE_EQ(batch.ExpectedLength(0), 60);
}

// ---------------------------------------------------------------------------

TEST(WithProgressSwitches, AddsTheSwitchesToTheLaunchedListOnly)
{
    const FfmpegCommand command = MakeConvertCommand("/in/a b.mp4", wxArrayString(), "/out/-x.mp4");
    const wxString scriptLine = command.ScriptLine();
    const wxArrayString arguments = command.Arguments();
    struct Case
    {
        int fd;
        bool quiet;
        std::vector<wxString> head;
    };
    const Case cases[] = {
        {3, true, {"ffmpeg", "-progress", "pipe:3", "-nostats"}},
        {4, false, {"ffmpeg", "-progress", "pipe:4"}},
    };
    for (const Case& c : cases)
    {
        const wxArrayString launched = WithProgressSwitches(arguments, c.fd, c.quiet);
        ASSERT_EQ(launched.size(), arguments.size() + c.head.size() - 1);
        for (size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(launched[i], c.head[i]);
        for (size_t i = 1; i < arguments.size(); ++i)
            EXPECT_EQ(launched[i + c.head.size() - 1], arguments[i]);
    }
    // The command itself, and so its script line, is unchanged.
    EXPECT_EQ(command.ScriptLine(), scriptLine);
    EXPECT_EQ(command.Arguments(), arguments);
    EXPECT_TRUE(WithProgressSwitches(wxArrayString(), 3, true).empty());
}

TEST(FormatSpan, Table)
{
    const double kMax = std::numeric_limits<double>::max();
    const double kInfinity = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {5.4, "0:05"}, {59.6, "1:00"}, {125, "2:05"}, {3600, "1:00:00"}, {36125, "10:02:05"}, {-1, ""},
        {-0.0, "0:00"}, {-0.4, ""}, {359999.4, "99:59:59"}, {359999.5, "100:00:00"},
        // Long spans still count whole seconds, up to where a double does.
        {1e15, "277777777777:46:40"}, {9007199254740991.0, "2501999792983:36:31"},
        {9007199254740992.0, ""}, {9.3e18, ""}, {1e19, ""}, {1e300, ""}, {kMax, ""}, {-kMax, ""},
        {kInfinity, ""}, {-kInfinity, ""}, {std::nan(""), ""},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatSpan(seconds), text) << seconds;
}

// ---------------------------------------------------------------------------
// With the real ffmpeg: progress on an extra descriptor (3) while standard
// error carries the banner, both read in the pieces the pipes deliver.

struct ProgressRun
{
    int exitCode = -1;
    std::vector<FfmpegProgress> records;
    std::vector<double> durations;
};

ProgressRun RunWithProgress(const wxArrayString& command)
{
    ProgressRun run;
    const wxArrayString launched = WithProgressSwitches(command, 3, true);
    int progressPipe[2], errorPipe[2];
    if (pipe(progressPipe) != 0 || pipe(errorPipe) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(errorPipe[1], 2);
        dup2(progressPipe[1], 3);
        for (int fd = 4; fd < 256; ++fd)
            close(fd);
        std::vector<std::string> args;
        for (const wxString& a : launched)
            args.push_back(a.utf8_string());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(progressPipe[1]);
    close(errorPipe[1]);
    FfmpegProgressReader progress([&](const FfmpegProgress& record) { run.records.push_back(record); });
    FfmpegDurationReader banner;
    pollfd fds[2] = {{progressPipe[0], POLLIN, 0}, {errorPipe[0], POLLIN, 0}};
    int openCount = 2;
    while (openCount > 0 && poll(fds, 2, 20000) > 0)
    {
        for (pollfd& p : fds)
        {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[256];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n <= 0)
            {
                close(p.fd);
                p.fd = -1;
                --openCount;
            }
            else if (p.fd == progressPipe[0])
                progress.Feed(buffer, static_cast<size_t>(n));
            else
                banner.Feed(buffer, static_cast<size_t>(n));
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.durations = banner.Durations();
    return run;
}

TEST(FfmpegProgressRealRun, WholeFileAndSegment)
{
    TempDir tmp;
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 3.0);
    struct Case
    {
        const char* what;
        FfmpegCommand command;
        StepShape shape;
        double written;
    };
    StepShape cut;
    cut.kind = StepShape::Segment;
    cut.cutStart = 1;
    cut.cutLength = 1.5;
    const Case cases[] = {
        {"whole file", MakeConvertCommand(clip, wxArrayString(), tmp / "whole.mp4"), StepShape(), 3.0},
        {"segment", MakeCutCommand("-ss 1", clip, "-t 1.5", wxArrayString(), tmp / "cut.mp4"), cut, 1.5},
    };
    for (const Case& c : cases)
    {
        const ProgressRun run = RunWithProgress(c.command.Arguments());
        ASSERT_EQ(run.exitCode, 0) << c.what;
        ASSERT_FALSE(run.records.empty()) << c.what;
        EXPECT_TRUE(run.records.back().ended) << c.what;
        for (size_t i = 1; i < run.records.size(); ++i)
            EXPECT_GE(run.records[i].outTime, run.records[i - 1].outTime) << c.what;
        EXPECT_NEAR(run.records.back().outTime, c.written, 0.15) << c.what;
        // The banner gives the input's whole duration; the estimator turns
        // it into what the step writes.
        ASSERT_EQ(run.durations.size(), 1u) << c.what;
        EXPECT_NEAR(run.durations[0], 3.0, 0.05) << c.what;
        BatchEstimator batch({c.shape});
        batch.SetInputDuration(0, 0, run.durations[0]);
        EXPECT_NEAR(batch.ExpectedLength(0), c.written, 0.05) << c.what;
        batch.StepStarted(0, 0);
        batch.StepProgress(0, run.records.back().outTime, 1);
        EXPECT_GT(batch.BatchFraction(), 0.95) << c.what;
    }
}
}

// ---------------------------------------------------------------------------
// One run's watch: banner durations and progress records go to the step's
// estimate; the tail keeps the reason for a failure.

#include "engine/run/runwatch.h"

namespace
{
TEST(RunWatch, FeedsTheEstimateAndKeepsTheReason)
{
    double now = 50;
    BatchEstimator batch(std::vector<StepShape>(2));
    batch.Start(50);
    {
        RunWatch watch(&batch, 0, [&] { return now; });
        EXPECT_EQ(batch.CurrentStep(), 0u);
        const std::string banner = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
                                   "  Duration: 00:00:02.02, start: 0.000000, bitrate: 117 kb/s\n"
                                   "Stream mapping:\n";
        for (char c : banner)
            watch.OnOutput(&c, 1);
        EXPECT_DOUBLE_EQ(batch.ExpectedLength(0), 2.02);
        now = 51;
        watch.OnProgress(kRecords, sizeof kRecords - 1);
        EXPECT_TRUE(watch.ReachedEnd());
        EXPECT_DOUBLE_EQ(watch.Progress().outTime, 2.020136);
        EXPECT_DOUBLE_EQ(batch.StepFraction(0), 1.0);
        watch.Finished();
    }
    RunWatch second(&batch, 1, [&] { return now; });
    const std::string failure = "Input #0, mov, from 'b.mp4':\n  Duration: N/A, start: 0\n"
                                "[AVFilterGraph @ 0x55] No such filter: 'x'\nError reinitializing filters!\n"
                                "Conversion failed!\n";
    second.OnOutput(failure.data(), failure.size());
    EXPECT_EQ(batch.ExpectedLength(1), -1) << "N/A stays unknown";
    EXPECT_EQ(second.ErrorLine(), "[AVFilterGraph @ 0x55] No such filter: 'x'");
    EXPECT_FALSE(second.ReachedEnd());
    second.Finished();
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 1.0);

    RunWatch tailOnly(nullptr, 0);
    tailOnly.OnOutput("a.mp4: No such file or directory\n", 33);
    tailOnly.OnProgress(kRecords, sizeof kRecords - 1);
    tailOnly.Finished();
    EXPECT_EQ(tailOnly.ErrorLine(), "a.mp4: No such file or directory");
}
}

TEST(BatchEstimator, StepsRunningAtOnceEachCountTheirPart)
{
    // Three 10 s files, two at once: the third starts while the first runs.
    BatchEstimator estimator(std::vector<StepShape>(3));
    estimator.Start(0);
    for (size_t i = 0; i < 3; ++i)
        estimator.SetInputDuration(i, 0, 10);
    estimator.StepStarted(0, 0);
    estimator.StepStarted(1, 0);
    estimator.StepProgress(0, 5, 1);
    estimator.StepProgress(1, 5, 1);
    EXPECT_NEAR(estimator.BatchFraction(), 10.0 / 30, 1e-9);
    estimator.StepFinished(1, 2);
    estimator.StepStarted(2, 2);
    // Step 0 still runs: starting a later one does not count it done.
    EXPECT_NEAR(estimator.BatchFraction(), 15.0 / 30, 1e-9);
    estimator.StepProgress(0, 8, 3);
    estimator.StepProgress(2, 3, 3);
    EXPECT_NEAR(estimator.BatchFraction(), 21.0 / 30, 1e-9);
    estimator.StepFinished(0, 4);
    estimator.StepFinished(2, 4);
    EXPECT_EQ(estimator.BatchFraction(), 1.0);

    // Steps passed over (declined at a question) count as done.
    BatchEstimator skipping(std::vector<StepShape>(3));
    skipping.Start(0);
    for (size_t i = 0; i < 3; ++i)
        skipping.SetInputDuration(i, 0, 10);
    skipping.StepStarted(2, 0);
    skipping.StepProgress(2, 5, 1);
    EXPECT_NEAR(skipping.BatchFraction(), 25.0 / 30, 1e-9);
}

// Time spent answering questions before and between runs says nothing about
// the pace: a minute of dialogs, then two 10 s files, half done after the
// first is 10 s left, not 70.
TEST(BatchEstimator, TimeLeftCountsRunTimeOnly)
{
    BatchEstimator batch(std::vector<StepShape>(2));
    batch.Start(0);
    batch.SetInputDuration(0, 0, 10);
    batch.SetInputDuration(1, 0, 10);
    batch.StepStarted(0, 60);
    batch.StepProgress(0, 10, 70);
    batch.StepFinished(0, 70);
    EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.5);
    EXPECT_DOUBLE_EQ(batch.RunTime(70), 10);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(70), 10);
    // Another question between the runs: still 10 s.
    batch.StepStarted(1, 100);
    EXPECT_DOUBLE_EQ(batch.TimeLeft(100), 10);
    EXPECT_DOUBLE_EQ(batch.Elapsed(100), 100) << "the elapsed time stays the wall clock's";
    // Two at once count their shared time once.
    BatchEstimator twice(std::vector<StepShape>(2));
    twice.StepStarted(0, 0);
    twice.StepStarted(1, 2);
    twice.StepFinished(0, 4);
    twice.StepFinished(1, 6);
    EXPECT_DOUBLE_EQ(twice.RunTime(50), 6);
}

// A rerun that keeps most outputs: the kept files weigh nothing, so the
// bar and the time left are those of the files that run.
TEST(BatchEstimator, SkippedStepsWeighNothing)
{
    for (const bool durationsKnown : {true, false})
    {
        SCOPED_TRACE(durationsKnown ? "durations known" : "durations unknown");
        BatchEstimator batch(std::vector<StepShape>(4));
        batch.Start(0);
        for (size_t step = 0; step < 4; ++step)
            batch.SetInputDuration(step, 0, durationsKnown ? 10 : -1);
        batch.StepSkipped(0);
        batch.StepSkipped(1);
        batch.StepSkipped(3);
        batch.StepStarted(2, 5);
        batch.StepProgress(2, 5, 10);
        if (durationsKnown)
        {
            EXPECT_DOUBLE_EQ(batch.BatchFraction(), 0.5);
            EXPECT_DOUBLE_EQ(batch.TimeLeft(10), 5);
        }
        else
        {
            // The one step that runs cannot tell its part; the kept ones
            // do not stand in for progress.
            EXPECT_EQ(batch.BatchFraction(), -1);
        }
        batch.StepFinished(2, 15);
        EXPECT_DOUBLE_EQ(batch.BatchFraction(), 1);
        EXPECT_DOUBLE_EQ(batch.TimeLeft(15), 0);
    }
    // Every step skipped: done.
    BatchEstimator none(std::vector<StepShape>(2));
    none.StepSkipped(0);
    none.StepSkipped(1);
    EXPECT_DOUBLE_EQ(none.BatchFraction(), 1);
}

// A join learns every input's length from the files before it starts, so
// its bar and time left are known from the first progress record.
TEST(JoinDurations, ReadFromTheFilesBeforeTheJoin)
{
    TempDir tmp;
    MakeClip(tmp / "a.mp4", 1.0);
    MakeClip(tmp / "b.mp4", 2.0);
    WriteFile(tmp / "broken.mp4", "not a clip");
    StepShape join;
    join.kind = StepShape::Join;
    join.inputs = 4;
    BatchEstimator batch({join});
    batch.SetInputDuration(0, 3, 5.0);  // known already: kept
    wxArrayString inputs;
    for (const char* name : {"a.mp4", "b.mp4", "broken.mp4", "c.mp4"})
        inputs.push_back(wxString::FromUTF8(tmp / name));
    EXPECT_EQ(batch.ExpectedLength(0), -1);
    EXPECT_EQ(FillJoinDurations(batch, 0, inputs), 2u);
    EXPECT_NEAR(batch.InputDuration(0, 0), 1.0, 0.1);
    EXPECT_NEAR(batch.InputDuration(0, 1), 2.0, 0.1);
    EXPECT_EQ(batch.InputDuration(0, 2), -1) << "unreadable: still unknown";
    EXPECT_EQ(batch.InputDuration(0, 3), 5.0);
}

// Durations read from the files' headers by the media reader, for many
// files on threads of their own.

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/ffmpeg/mediaduration.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace
{
// Checks how a length in seconds is written as text and how it is read from a media file, by a
// direct call and through DurationReader's threads. The clips are made on the spot with known
// lengths, so reads are compared to within 0.1 s. A negative number stands for "no duration"
// throughout: files that are broken, missing or claim an absurd length must give it, and
// FormatSpan turns it into empty text.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

TEST(MediaDuration, FormatsLikeAFileManager)
{
    EXPECT_EQ(FormatSpan(-1), "");
    EXPECT_EQ(FormatSpan(0), "0:00");
    // Seconds are rounded, not cut: 2.6 gives 0:03. Hours appear only when needed: 3723.2 is 3600
    // + 2 * 60 + 3, so 1:02:03.
    EXPECT_EQ(FormatSpan(2.6), "0:03");
    EXPECT_EQ(FormatSpan(754), "12:34");
    EXPECT_EQ(FormatSpan(3723.2), "1:02:03");
}

TEST(MediaDuration, ReadsRealFilesAndRefusesTheRest)
{
    TempDir tmp;
    MakeClip(tmp / "clip.mp4", 2.0);
    // A name libavformat would take for a protocol or a pattern stays a file.
    MakeClip(tmp / "concat:x|y %d.mp4", 1.0);
    WriteFile(tmp / "broken.mp4", "not a video");
    EXPECT_NEAR(ReadMediaDuration(W(tmp / "clip.mp4")), 2.0, 0.1);
    EXPECT_NEAR(ReadMediaDuration(W(tmp / "concat:x|y %d.mp4")), 1.0, 0.1);
    EXPECT_LT(ReadMediaDuration(W(tmp / "broken.mp4")), 0);
    EXPECT_LT(ReadMediaDuration(W(tmp / "missing.mp4")), 0);
}

TEST(MediaDuration, AHeaderClaimingAgesTellsNoDuration)
{
    TempDir tmp;
    MakeClipClaimingAges(tmp / "ages.mp4", 1.0);
    // Without this precondition the refusal below could pass for a clip whose header is ordinary.
    ASSERT_GT(ProbeDuration(tmp / "ages.mp4"), 1000 * 3600.0) << "the header does not claim ages";
    EXPECT_LT(ReadMediaDuration(W(tmp / "ages.mp4")), 0);
}

TEST(MediaDuration, TheReaderReportsEveryPathFromItsThreads)
{
    TempDir tmp;
    MakeClip(tmp / "a.mp4", 1.0);
    MakeClip(tmp / "b.mp4", 2.0);
    std::mutex mutex;
    std::map<std::string, double> seen;
    std::thread::id caller = std::this_thread::get_id();
    bool onCaller = false;
    {
        DurationReader reader([&](const wxString& path, const DurationRead& read) {
            // The callback may run on several threads at once, so one lock covers both the map and
            // the flag.
            std::lock_guard<std::mutex> lock(mutex);
            seen[path.utf8_string()] = read.seconds;
            onCaller |= std::this_thread::get_id() == caller;
        });
        wxArrayString paths;
        for (const char* name : {"a.mp4", "b.mp4", "nothing.mp4"})
            paths.push_back(W(tmp / name));
        reader.Request(paths);
        for (int i = 0; i < 200 && reader.Outstanding() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_EQ(reader.Outstanding(), 0u);
    }
    // The reader is destroyed by now, so the map is read without the lock.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[tmp / "a.mp4"], 1.0, 0.1);
    EXPECT_NEAR(seen[tmp / "b.mp4"], 2.0, 0.1);
    EXPECT_LT(seen[tmp / "nothing.mp4"], 0);
    EXPECT_FALSE(onCaller);
}
}

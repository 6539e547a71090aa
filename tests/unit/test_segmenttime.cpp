// Seek and duration switches of Segment jobs.

#include "app/core/segmenttime.h"
#include "tests/unit/logrecorder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace
{
const char* const kOrderError = "End time must be later than Start time!";

TEST(ParseSegmentTime, ReadsHoursMinutesSeconds)
{
    const std::pair<const char*, double> cases[] = {
        {"00:01:30", 90.0},
        {"1:30", 90.0},
        {"0:1:30", 90.0},
        {"1:02:03.5", 3723.5},
        {"00:00:10.5", 10.5},
        {"90", 5400.0},            // a bare number counts as minutes
        {"12.5", 725.0},           // 12 minutes, then 5 seconds behind the point
        {"1:75", 135.0},           // no range check
        {"-1:30", -30.0},          // negative fields taken as they are
        {"1x02:03.5", 3723.5},     // any character after the first field
        {"1x02y03.5", 62.0},       // three fields only while a colon is left
        {"1:02:03.5 trailing", 3723.5},
        {"ab:cd", 0.0},
        {"", 0.0},
        // Fields beyond 32 bits saturate rather than overflow.
        {"99999999999:00:00", 2147483647.0 * 3600.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseSegmentTime(c.first), c.second) << '"' << c.first << '"';
}

struct SwitchCase
{
    const char* start;
    const char* end;
    bool valid;
    const char* seek;
    const char* duration;
};

TEST(BuildSegmentSwitches, SeekAndDuration)
{
    const SwitchCase cases[] = {
        {"", "", true, "", ""},
        {"00:00:00", "00:01:30", true, "", "-t 90.0"},
        {"00:00:00.000", "1:00", true, "", "-t 60.0"},
        {"00:00:10.5", "00:00:20", true, "-ss 00:00:10.5", "-t 9.5"},
        {"0", "", true, "", ""},
        {"00", "", true, "", ""},
        {"000", "", true, "-ss 000", ""},
        // Without an end the start is passed on as typed and never parsed.
        {"00:05:00", "", true, "-ss 00:05:00", ""},
        {"later", "", true, "-ss later", ""},
        {"", "00:00:30", true, "", "-t 30.0"},
        {"00:00:00", "00:00:00.05", true, "", "-t 0.1"},
        {"1:00:00", "99999999999:00:00", true, "-ss 1:00:00", "-t 7730941125600.0"},
        {"00:02:00", "00:02:00", false, "-ss 00:02:00", ""},
        {"00:02:00", "00:01:00", false, "-ss 00:02:00", ""},
        {"", "abc", false, "", ""},
        // Too large for a double: no "-t inf" for ffmpeg to choke on.
        {"", "0:0:1e999", false, "", ""},
    };
    for (const SwitchCase& c : cases)
    {
        LogRecorder log;
        wxString seek = "stale", duration = "stale";
        const bool valid = BuildSegmentSwitches(c.start, c.end, seek, duration);
        const std::string label = std::string("start \"") + c.start + "\" end \"" + c.end + "\"";
        EXPECT_EQ(valid, c.valid) << label;
        EXPECT_EQ(seek.utf8_string(), c.seek) << label;
        EXPECT_EQ(duration.utf8_string(), c.duration) << label;
        if (c.valid)
            EXPECT_TRUE(log.Errors().empty()) << label;
        else
            EXPECT_EQ(log.Errors(), std::vector<wxString>{kOrderError}) << label;
    }
}

// The C library follows the user's locale once anything switches it on;
// times and durations must keep the point all the same.
TEST(BuildSegmentSwitches, PointUnderGermanLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "de_DE.UTF-8 is not installed; scripts/deps.sh --test generates it";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%3.1f", 9.5);
    EXPECT_STREQ(probe, "9,5");   // the locale really is in effect

    LogRecorder log;
    wxString seek, duration;
    EXPECT_TRUE(BuildSegmentSwitches("00:00:10.5", "00:00:20", seek, duration));
    EXPECT_EQ(seek, "-ss 00:00:10.5");
    EXPECT_EQ(duration, "-t 9.5");
    EXPECT_DOUBLE_EQ(ParseSegmentTime("1:02:03.5"), 3723.5);
    EXPECT_TRUE(log.Errors().empty());

    std::setlocale(LC_ALL, saved.c_str());
}
} // namespace

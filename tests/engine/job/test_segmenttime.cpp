// Seek and duration switches of Segment jobs.

#include "engine/job/segmenttime.h"
#include "tests/engine/logrecorder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace
{
const char* const kOrderError = "End time must be later than Start time!";

TEST(ParseSegmentTime, ReadsEveryValidForm)
{
    const std::pair<const char*, long long> cases[] = {
        {"00:01:30", 90000000},
        {"1:30", 90000000},
        {"0:1:30", 90000000},
        {"1:02:03.5", 3723500000},
        {"00:00:10.5", 10500000},
        {"00:00:00.5", 500000},
        {"00:00:02.345", 2345000},
        {"90", 90000000},            // a plain number counts as seconds, as ffmpeg reads it
        {"90.25", 90250000},
        {"0", 0},
        {"00:00:00.000", 0},
        {"59:59.999", 3599999000},
        {"123:59:59", 446399000000},  // hours have no upper bound of 60
        {"0.1234567", 123456},        // digits past the microsecond dropped, as ffmpeg drops them
        {"  1:30 ", 90000000},        // blanks around the time
    };
    for (const auto& c : cases)
    {
        long long micro = -1;
        EXPECT_TRUE(ParseSegmentTime(c.first, micro)) << '"' << c.first << '"';
        EXPECT_EQ(micro, c.second) << '"' << c.first << '"';
    }
}

TEST(ParseSegmentTime, RefusesEveryOtherText)
{
    const char* const cases[] = {
        "", " ", "abc", "1:2:3:4", "1:60", "1:00:60", "00:75:00", "1:75", "-1:30", "-5", "+5",
        "1x02:03.5", "1:02:03.5 trailing", "1::3", ":30", "30:", "1:30.", ".5", "1.2.3", "1,5",
        "001:30", "1:030", "1e3", "1:2:3.4.5", "9999999999:00:00", "999999999:00:00", "1234567890123",
    };
    for (const char* text : cases)
    {
        long long micro = 42;
        EXPECT_FALSE(ParseSegmentTime(text, micro)) << '"' << text << '"';
        EXPECT_EQ(micro, 42) << '"' << text << '"';
    }
}

struct SwitchCase
{
    const char* start;
    const char* end;
    const char* seek;
    const char* duration;
    const char* error;  // nullptr when valid
};

TEST(BuildSegmentSwitches, SeekDurationAndOneErrorPerProblem)
{
    const char* const startForm = "Input Start Time \"%s\" is not a time.\nEnter [[HH:]MM:]SS[.fraction] with "
                                  "minutes and seconds below 60, for example 00:01:30.5 or 1:30.5, or a "
                                  "number of seconds such as 90.5.";
    const wxString badStart = wxString::Format(startForm, "abc");
    wxString badEndText = wxString::Format(startForm, "1:2:3:4");
    badEndText.Replace("Input Start Time", "Input End Time");
    const SwitchCase cases[] = {
        {"", "", "", "", nullptr},
        {"00:00:00", "00:01:30", "", "-t 90.0", nullptr},
        {"00:00:00.000", "1:00", "", "-t 60.0", nullptr},
        {"00:00:10.5", "00:00:20", "-ss 00:00:10.5", "-t 9.5", nullptr},
        // A start below one second is a real start, not zero.
        {"00:00:00.5", "00:00:02.345", "-ss 00:00:00.5", "-t 1.845", nullptr},
        {"00:00:00.5", "", "-ss 00:00:00.5", "", nullptr},
        // The length to the millisecond, not rounded to a tenth.
        {"00:00:01.000", "00:00:02.345", "-ss 00:00:01.000", "-t 1.345", nullptr},
        {"0", "0.001", "", "-t 0.001", nullptr},
        {"1:59.999", "2:00", "-ss 1:59.999", "-t 0.001", nullptr},
        {"0", "", "", "", nullptr},
        {"00", "", "", "", nullptr},
        {"000", "", "", "", nullptr},
        {"00:05:00", "", "-ss 00:05:00", "", nullptr},
        {" 1:30 ", "", "-ss 1:30", "", nullptr},
        {"", "00:00:30", "", "-t 30.0", nullptr},
        {"90", "100.5", "-ss 90", "-t 10.5", nullptr},
        {"1:00:00", "99999999:59:59.999999", "-ss 1:00:00", "-t 359999996399.999999", nullptr},
        {"00:02:00", "00:02:00", "", "", kOrderError},
        {"00:02:00", "00:01:00", "", "", kOrderError},
        {"", "0", "", "", kOrderError},
        // A start that is not a time fails even without an end.
        {"abc", "", "", "", "start"},
        {"", "1:2:3:4", "", "", "end"},
        {"abc", "1:2:3:4", "", "", "start"},  // one message, for the first bad field
    };
    for (const SwitchCase& c : cases)
    {
        LogRecorder log;
        wxString seek = "stale", duration = "stale", error;
        const bool valid = BuildSegmentSwitches(c.start, c.end, seek, duration, error);
        const std::string label = std::string("start \"") + c.start + "\" end \"" + c.end + "\"";
        EXPECT_EQ(valid, c.error == nullptr) << label;
        EXPECT_EQ(seek.utf8_string(), c.seek) << label;
        EXPECT_EQ(duration.utf8_string(), c.duration) << label;
        EXPECT_TRUE(log.Errors().empty()) << label << ": the caller reports the error";
        const std::string kind = c.error ? c.error : "";
        const wxString expected = kind == "start" ? badStart : kind == "end" ? badEndText : wxString(kind);
        EXPECT_EQ(error, expected) << label;
    }
}

TEST(FormatSeconds, ExactWithAtLeastOneDecimal)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "0.0"}, {1000000, "1.0"}, {1345000, "1.345"}, {1845000, "1.845"}, {500000, "0.5"},
        {1000, "0.001"}, {1, "0.000001"}, {3723500000, "3723.5"}, {-1500000, "-1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.first), c.second) << c.first;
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
    wxString seek, duration, error;
    EXPECT_TRUE(BuildSegmentSwitches("00:00:10.5", "00:00:20", seek, duration, error));
    EXPECT_EQ(seek, "-ss 00:00:10.5");
    EXPECT_EQ(duration, "-t 9.5");
    EXPECT_TRUE(BuildSegmentSwitches("00:00:00.5", "00:00:02.345", seek, duration, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(duration, "-t 1.845");
    long long micro = 0;
    EXPECT_TRUE(ParseSegmentTime("1:02:03.5", micro));
    EXPECT_EQ(micro, 3723500000);
    // The German decimal comma is not a time form.
    EXPECT_FALSE(ParseSegmentTime("1,5", micro));
    EXPECT_TRUE(log.Errors().empty());

    std::setlocale(LC_ALL, saved.c_str());
}
} // namespace

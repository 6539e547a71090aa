// What a job still needs before it can start, in the order the window asks.
#include "engine/job/readiness.h"

#include <gtest/gtest.h>

namespace
{
// Runs a table of job settings through WhyNotReady and compares the one sentence that comes back.
// Each row is copied into a fresh JobSettings. The early rows fill in one more piece at a time, so
// they also pin the order of the questions: inputs, folder, output name, extension, switches, then
// a cut's times.
struct ReadinessCase
{
    const char* what;
    JobKind kind;
    bool inputs;
    const char* folder;
    // A suffix such as "_x.mkv" for Convert and Cut, the whole file name for Join; the sentence
    // for an empty one differs accordingly.
    const char* output;
    const char* switches;
    const char* start;
    const char* end;
    // Empty when the job can start.
    const char* reason;
};
} // namespace

TEST(Readiness, TheFirstMissingPieceIsNamedInOneSentence)
{
    // Times compare by value, not as text: "1:00" and "60" are both 60 seconds, so that cut has no
    // length and is refused.
    const ReadinessCase cases[] = {
        {"nothing", JobKind::Convert, false, "", "", "", "", "", "Choose input files"},
        {"no folder", JobKind::Convert, true, "", "", "", "", "", "Choose the output folder"},
        {"no suffix", JobKind::Convert, true, "/o", "", "-c copy", "", "", "Type the output's suffix and extension"},
        {"no join name", JobKind::Join, true, "/o", "", "-c copy", "", "", "Type the output's file name and extension"},
        {"no extension", JobKind::Convert, true, "/o", "_bad", "-c copy", "", "",
         "Add an extension such as .mkv: it chooses the output's format"},
        {"no switches", JobKind::Convert, true, "/o", "_x.mkv", "", "", "", "Choose a preset or type ffmpeg's switches"},
        {"end before start", JobKind::Cut, true, "/o", "_x.mkv", "-c copy", "00:00:05", "4", "The end time must be later than the start time"},
        {"end at start", JobKind::Cut, true, "/o", "_x.mkv", "-c copy", "1:00", "60", "The end time must be later than the start time"},
        {"not a time", JobKind::Cut, true, "/o", "_x.mkv", "-c copy", "1:75", "", "Type the times as 00:01:30.5 or as seconds"},
        {"times of a convert are not read", JobKind::Convert, true, "/o", "_x.mkv", "-c copy", "9", "1", ""},
        {"a cut without times", JobKind::Cut, true, "/o", "_x.mkv", "-c copy", "", "", ""},
        {"a cut with an end only", JobKind::Cut, true, "/o", "_x.mkv", "-c copy", "", "2.5", ""},
        {"ready", JobKind::Join, true, "/o", "all.mkv", "-c copy", "", "", ""},
    };
    for (const ReadinessCase& c : cases)
    {
        JobSettings settings;
        settings.kind = c.kind;
        // Nothing here creates this file or the folder /o; the ready rows pass on the settings
        // alone.
        if (c.inputs)
            settings.inputs.push_back("/in/a.mp4");
        settings.outputFolder = c.folder;
        settings.outputSpec = c.output;
        settings.switches = c.switches;
        settings.startTime = c.start;
        settings.endTime = c.end;
        EXPECT_EQ(WhyNotReady(settings).utf8_string(), c.reason) << c.what;
    }
}

// Segment times reach ffmpeg exactly: a start below one second and a length
// to the millisecond, and a time that is not one stops the job before any
// file is touched, with one message.
#include "tests/ui/jobtest.h"

#include <sys/stat.h>

namespace
{
class SegmentCut : public FolderJobTest
{
protected:
    // Sound only: PCM cuts to the sample, so ffprobe shows the length asked for.
    void MakeTone(const std::string& name, double seconds)
    {
        const ProgramResult made =
            RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds),
                        "-c:a", "pcm_s16le", "-y", in + "/" + name});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        inputs.push_back(in + "/" + name);
    }
    void Choose()
    {
        SetInputs(inputs);
        SetOutputFolder(out);
    }
    std::vector<std::string> inputs;
};
} // namespace

TEST_F(SegmentCut, HalfSecondStartAndMillisecondLength)
{
    MakeTone("a.wav", 4.0);
    Choose();
    const struct
    {
        const char* start;
        const char* end;
        double seconds;
    } cases[] = {
        {"00:00:00.5", "00:00:02.345", 1.845},
        {"00:00:01.000", "00:00:02.345", 1.345},
        {"0.25", "1", 0.75},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        unlink((out + "/a_cut.wav").c_str());
        Settings("_cut.wav", "-c:a pcm_s16le");
        SetSegment(c.start, c.end);
        Execute();
        EXPECT_TRUE(Errors().empty());
        EXPECT_NEAR(ProbeDuration(out + "/a_cut.wav"), c.seconds, 0.0005);
    }

    // The start really is skipped: what is left from 3.5 s on is 0.5 s.
    unlink((out + "/a_cut.wav").c_str());
    SetSegment("00:00:03.5", "");
    Execute();
    EXPECT_NEAR(ProbeDuration(out + "/a_cut.wav"), 0.5, 0.0005);
}

TEST_F(SegmentCut, TimeThatIsNotOneStopsTheJobWithOneMessage)
{
    // Three files, one message: the times are the same for every file.
    MakeTone("a.wav", 1.0);
    MakeTone("b.wav", 1.0);
    MakeTone("c.wav", 1.0);
    Choose();
    Settings("_cut.wav", "-c:a pcm_s16le");
    const struct
    {
        const char* start;
        const char* end;
        const char* field;
    } cases[] = {
        {"abc", "", "Input Start Time \"abc\""},
        {"", "1:2:3:4", "Input End Time \"1:2:3:4\""},
        {"00:00:02", "00:00:01", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        SetSegment(c.start, c.end);
        Execute();
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        if (c.field)
            EXPECT_EQ(errors[0].rfind(std::string(c.field) + " is not a time.\nEnter [[HH:]MM:]SS[.fraction]", 0), 0u)
                << errors[0];
        else
            EXPECT_EQ(errors[0], "End time must be later than Start time!");
        EXPECT_TRUE(ListFolder(out).empty());
    }
}

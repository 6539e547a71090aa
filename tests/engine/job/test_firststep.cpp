// The command a job's first step would run, worked out without a question,
// a message or a file, and the trial's cut to a few seconds.
#include "engine/job/firststep.h"
#include "engine/job/samplecommand.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Fails the test if anything is logged: a preview must never show a box.
class NothingLogged : public wxLog
{
public:
    // SetActiveTarget hands back the target it replaces. The destructor puts that one back, so wx
    // is not left with a pointer to a destroyed object.
    NothingLogged() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~NothingLogged() override { wxLog::SetActiveTarget(m_previous); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        // In wx a lower level is more serious, so this catches fatal errors, errors, warnings and
        // plain messages. Status, info and debug records pass without failing the test.
        if (level <= wxLOG_Message)
            ADD_FAILURE() << "logged: " << U(msg);
    }

private:
    wxLog* m_previous;
};

struct Preview
{
    std::string line, error;
};

Preview PreviewOf(const JobSettings& settings)
{
    // Must be alive before the preview is worked out, and stays so until the function returns.
    const NothingLogged quiet;
    wxString error;
    Preview preview;
    // The command line is computed first because the same call fills `error`, which is read on the
    // next line.
    preview.line = U(PreviewCommandLine(settings, error));
    preview.error = U(error);
    return preview;
}
}

TEST(FirstStep, PreviewShowsTheFirstCommandAsTheScriptWritesItAndTouchesNothing)
{
    TempDir tmp;
    const std::string in1 = tmp / "Holiday 1.mp4", in2 = tmp / "Holiday 2.mp4";
    WriteFile(in1, "x");
    WriteFile(in2, "x");
    // The first output exists already: a preview asks nothing about it.
    WriteFile(tmp / "Holiday 1_small.mp4", "old");
    JobSettings settings;
    settings.inputs.push_back(W(in1));
    settings.inputs.push_back(W(in2));
    settings.outputFolder = W(tmp.path());
    settings.outputSpec = "_small.mp4";
    // From 1.5 to 4 seconds is 2.5 seconds, so the segment case expects "-ss 00:00:01.5" and "-t
    // 2.5". The times stay set for the other kinds too, whose expected lines show that a
    // conversion and a join leave them out.
    settings.startTime = "00:00:01.5";
    settings.endTime = "4";

    struct Case
    {
        const char* what;
        JobKind kind;
        const char* switches;
        // In the table "/" binds tighter than "+", so the folder and the name are joined first.
        // The closing quote of the command line is therefore written as the last character of the
        // name.
        std::string line;
    } cases[] = {
        {"convert", JobKind::Convert, "-c:v libx264 -vf 'scale=720:-2'",
         "ffmpeg -i \"" + in1 + "\" -c:v libx264 -vf scale=720:-2 -y \"" + tmp / "Holiday 1_small.mp4\""},
        {"a quoted switch with a blank stays one word", JobKind::Convert, "-metadata title=\"A B\"",
         "ffmpeg -i \"" + in1 + "\" -metadata 'title=A B' -y \"" + tmp / "Holiday 1_small.mp4\""},
        {"segment", JobKind::Cut, "-c copy",
         "ffmpeg -ss 00:00:01.5 -i \"" + in1 + "\" -t 2.5 -c copy -y \"" + tmp / "Holiday 1_small.mp4\""},
        {"join: the list-file form", JobKind::Join, "-c copy",
         "ffmpeg -safe 0 -f concat -i \"ffmpegtemplistfile.txt\" -c copy -y \"" + tmp / "_small.mp4\""},
    };
    // Listed after the test's own files are written, so the comparison at the end shows just what
    // the previews add or remove. The join case matters most here, since its line names a list
    // file that must not appear.
    const std::vector<std::string> before = ListFolder(tmp.path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings.kind = c.kind;
        settings.switches = W(c.switches);
        const Preview preview = PreviewOf(settings);
        EXPECT_EQ(preview.line, c.line);
        EXPECT_EQ(preview.error, "");
    }
    EXPECT_EQ(ListFolder(tmp.path()), before);
}

TEST(FirstStep, PreviewGivesTheReasonInOneLineWhenThereIsNoCommand)
{
    TempDir tmp;
    const std::string in = tmp / "a.mp4";
    WriteFile(in, "x");
    JobSettings settings;
    settings.inputs.push_back(W(in));
    settings.outputFolder = W(tmp.path());
    settings.outputSpec = "_x.mp4";
    struct Case
    {
        const char* what;
        JobKind kind;
        const char* switches;
        const char* start;
        const char* spec;
        const char* error;
    } cases[] = {
        {"unbalanced quote", JobKind::Convert, "-vf 'scale", "", "_x.mp4",
         "Error - The switches have a single quote (') that is not closed."},
        {"a time that is not one", JobKind::Cut, "-c copy", "abc", "_x.mp4", "Input Start Time \"abc\" is not a time."},
        {"an output over the input", JobKind::Convert, "-c copy", "", ".mp4", "Error - Cannot overwrite Input file:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings.kind = c.kind;
        settings.switches = c.switches;
        settings.startTime = c.start;
        settings.outputSpec = c.spec;
        const Preview preview = PreviewOf(settings);
        EXPECT_EQ(preview.line, "");
        // rfind with position 0 is a test for "starts with": the message may go on after the
        // expected text, as the overwrite refusal does with a path.
        EXPECT_EQ(preview.error.rfind(c.error, 0), 0u) << preview.error;
        // A job reports the same overwrite refusal over several lines. The preview has to give its
        // reason without a line break.
        EXPECT_EQ(preview.error.find('\n'), std::string::npos) << preview.error;
    }
    // The settings still hold the last case's output name, which was refused a moment ago. With no
    // input left, the missing input is the reason given.
    settings.inputs.clear();
    EXPECT_EQ(PreviewOf(settings).error, "No input files.");
}

TEST(FirstStep, ASampleIsCutToFiveSecondsOrToAShorterSegment)
{
    struct Case
    {
        const char* what;
        // Held by value and changed in place by LimitToSample, which is why the loop below takes
        // each case without const.
        FfmpegCommand command;
        std::vector<std::string> arguments;
    } cases[] = {
        {"convert", MakeConvertCommand("in.mp4", wxArrayString(), "out.mp4"),
         {"ffmpeg", "-i", "in.mp4", "-t", "5.0", "-y", "out.mp4"}},
        {"segment from its start, longer than the sample", MakeCutCommand("-ss 10", "in.mp4", "-t 9.5", wxArrayString(), "out.mp4"),
         {"ffmpeg", "-ss", "10", "-i", "in.mp4", "-t", "5.0", "-y", "out.mp4"}},
        {"a shorter segment keeps its length", MakeCutCommand("-ss 10", "in.mp4", "-t 1.25", wxArrayString(), "out.mp4"),
         {"ffmpeg", "-ss", "10", "-i", "in.mp4", "-t", "1.25", "-y", "out.mp4"}},
        {"join", MakeJoinCommand("list.txt", wxArrayString(), "out.mp4"),
         {"ffmpeg", "-safe", "0", "-f", "concat", "-i", "list.txt", "-t", "5.0", "-y", "out.mp4"}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A segment's own "-t" is replaced, not added to: 9.5 becomes 5.0, while 1.25 is already
        // shorter and stays. Commands without a length get "-t 5.0" just before "-y".
        LimitToSample(c.command);
        std::vector<std::string> arguments;
        for (const wxString& a : c.command.Arguments())
            arguments.push_back(U(a));
        EXPECT_EQ(arguments, c.arguments);
    }
    // The user's own "-t" comes before the sample's, so the sample's wins.
    wxArrayString switches;
    switches.push_back("-t");
    switches.push_back("600");
    // The 600 stays in the command because the user's switches are left as they are. ffmpeg takes
    // the last value of an option given twice, so the order of the two is what limits the sample.
    FfmpegCommand command = MakeConvertCommand("in.mp4", switches, "out.mp4");
    LimitToSample(command);
    EXPECT_EQ(U(command.ScriptLine()), "ffmpeg -i \"in.mp4\" -t 600 -t 5.0 -y \"out.mp4\"");
}

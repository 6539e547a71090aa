/*
 * Checks how a command line with --run becomes a job. Each test turns a list of words into argc
 * and argv through Args. Most then go through Parse, which calls ParseRunCommandLine with /work as
 * the current folder, and compare the returned RunRequest: its action, settings or text. The first
 * test instead compares AsksForHeadlessRun with ParseCommandLine, since the two must agree on
 * whether a line asks for a run without a window.
 */
#include "engine/settings/commandline.h"
#include "engine/settings/runcommandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Owns the characters that argv points into, so an Args has to outlive every use of its argv.
struct Args
{
    explicit Args(std::vector<wxString> args)
    {
        args.insert(args.begin(), "/usr/bin/quorvid");
        for (const wxString& arg : args)
            buffers.push_back(arg.wc_str());
        for (wxWCharBuffer& buffer : buffers)
            argv.push_back(buffer.data());
        // The closing null follows the C convention for argv and is not counted: two arguments
        // give four entries here, the program name and the null included, and argc() returns 3.
        argv.push_back(nullptr);
    }
    int argc() const { return int(argv.size()) - 1; }
    std::vector<wxWCharBuffer> buffers;
    std::vector<wxChar*> argv;
};

RunRequest Parse(const std::vector<wxString>& args)
{
    Args a(args);
    return ParseRunCommandLine(a.argc(), a.argv.data(), "/work");
}
}  // namespace

TEST(RunCommandLine, OnlyRunBeforeTheEndOfOptionsAsksForIt)
{
    const struct
    {
        std::vector<wxString> args;
        bool headless;
    } cases[] = {
        {{"--run", "a.mp4"}, true},
        {{"--kind", "each", "--run"}, true},
        {{"a.mp4"}, false},
        {{"--", "--run"}, false},
        {{"--running"}, false},
    };
    // The option counts in any position before "--", but only as a whole word, so "--running" does
    // not match.
    for (const auto& c : cases)
    {
        Args a(c.args);
        EXPECT_EQ(AsksForHeadlessRun(a.argc(), a.argv.data()), c.headless) << c.args.size();
        const CommandLineRequest request = ParseCommandLine(a.argc(), a.argv.data(), "2.0");
        // A line with --run may come back as Headless or as Misused, since these short ones lack
        // needed options. A line without it must not come back as Headless.
        EXPECT_EQ(request.action == CommandLineRequest::Action::Headless ||
                      (c.headless && request.action == CommandLineRequest::Action::Misused),
                  c.headless);
    }
}

TEST(RunCommandLine, AJobIsReadWhole)
{
    const RunRequest request =
        Parse({"--run", "--kind", "segment", "--switches", "-c copy", "--out", "out", "--name", "_cut.mkv",
               "--start", "1.5", "--end", "0:00:03", "--jobs", "4", "--if-exists", "skip", "--json", "a b.mp4",
               "/abs/~c.mp4", "--", "-d.mp4"});
    ASSERT_EQ(request.action, RunRequest::Action::Run) << request.text;
    // The word "segment" on the command line selects JobKind::Cut.
    EXPECT_EQ(request.settings.kind, JobKind::Cut);
    EXPECT_EQ(request.settings.switches, "-c copy");
    EXPECT_EQ(request.settings.outputFolder, "/work/out");
    EXPECT_EQ(request.settings.outputSpec, "_cut.mkv");
    EXPECT_EQ(request.settings.startTime, "1.5");
    EXPECT_EQ(request.settings.endTime, "0:00:03");
    EXPECT_EQ(request.settings.maxParallel, 4);
    EXPECT_TRUE(request.settings.hideConsole);
    EXPECT_EQ(request.ifExists, IfExists::Skip);
    EXPECT_TRUE(request.json);
    // Relative names from the current folder, nothing expanded or normalised.
    const std::vector<wxString> expected = {"/work/a b.mp4", "/abs/~c.mp4", "/work/-d.mp4"};
    EXPECT_EQ(std::vector<wxString>(request.settings.inputs.begin(), request.settings.inputs.end()), expected);
}

TEST(RunCommandLine, DefaultsFailOnExistingOutputsOneFileAtATime)
{
    const RunRequest request = Parse({"--run", "--kind", "join", "--preset", "copy streams UNCHANGED", "--out", "/o",
                                      "--name", "all.mkv", "a.mp4", "b.mp4"});
    // Stops here when parsing failed, since the settings would mean nothing, and prints the
    // parser's own message.
    ASSERT_EQ(request.action, RunRequest::Action::Run) << request.text;
    EXPECT_EQ(request.settings.kind, JobKind::Join);
    // The preset is found whatever the case of its name, and its switches are what reach the
    // settings.
    EXPECT_EQ(request.settings.switches, "-vcodec copy -acodec copy");
    EXPECT_EQ(request.ifExists, IfExists::Fail);
    EXPECT_EQ(request.settings.maxParallel, 1);
    EXPECT_FALSE(request.json);
}

TEST(RunCommandLine, AWrongCommandLineSaysWhatIsWrong)
{
    // Complete except for an input file. The positions matter to the cases below: --kind is at 1,
    // --switches at 3, --out at 5 and --name at 7, each followed by its value.
    const std::vector<wxString> good = {"--run", "--kind", "each", "--switches", "-c copy", "--out", "o",
                                        "--name", "_x.mkv"};
    // Drops words first, then appends, so dropFrom always counts in the untouched list. For
    // example, with({"a.mp4"}, 5, 2) removes "--out" and "o" and adds a file, leaving the missing
    // folder as the only mistake.
    auto with = [&](std::vector<wxString> extra, size_t dropFrom = 0, size_t dropCount = 0) {
        std::vector<wxString> args = good;
        args.erase(args.begin() + dropFrom, args.begin() + dropFrom + dropCount);
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const struct
    {
        std::vector<wxString> args;
        const char* says;
    } cases[] = {
        {with({"a.mp4"}, 1, 2), "--kind is needed"},
        {with({"--kind", "all", "a.mp4"}, 1, 2), "Unknown --kind 'all'"},
        {with({"--preset", "Copy streams unchanged", "a.mp4"}), "either --preset or --switches"},
        {with({"a.mp4"}, 3, 2), "either --preset or --switches"},
        {with({"--preset", "nothing", "a.mp4"}, 3, 2), "No preset is called 'nothing'"},
        {with({"--end", "3", "a.mp4"}), "for --kind segment only"},
        {with({"--jobs", "0", "a.mp4"}), "--jobs takes a number from 1 to 256"},
        {with({"--jobs", "257", "a.mp4"}), "--jobs takes a number from 1 to 256"},
        {with({"--if-exists", "always", "a.mp4"}), "Unknown --if-exists 'always'"},
        {with({"a.mp4"}, 5, 2), "--out is needed"},
        {with({"a.mp4"}, 7, 2), "--name is needed"},
        {with({""}), "Name at least one file"},
    };
    for (const auto& c : cases)
    {
        const RunRequest request = Parse(c.args);
        EXPECT_EQ(request.action, RunRequest::Action::Misused) << c.says;
        // Looks for a part of the message only, so the wording around it may change.
        EXPECT_NE(request.text.Find(c.says), wxNOT_FOUND) << request.text;
        EXPECT_TRUE(request.text.EndsWith("Try 'quorvid --run --help' for more information.\n")) << request.text;
    }
}

TEST(RunCommandLine, HelpListsEveryOption)
{
    const RunRequest request = Parse({"--run", "--help"});
    // Help is given although --kind, --out and the other needed options are absent.
    ASSERT_EQ(request.action, RunRequest::Action::Help);
    for (const char* option : {"--kind", "--preset", "--switches", "--out", "--name", "--start", "--end", "--jobs",
                               "--if-exists", "--json"})
        EXPECT_NE(request.text.Find(option), wxNOT_FOUND) << option;
}

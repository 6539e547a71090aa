// The output plan against real folders: the names Execute and a saved
// script make are the plan's, for the hostile-names corpus, on the local
// file system and on a vfat image where one can be mounted.

#include "engine/job/outputplan.h"
#include "engine/files/inputfiles.h"
#include "engine/files/scriptsink.h"
#include "engine/run/runsession.h"

#include "tests/engine/eventloop.h"
#include "tests/support/hostilenames.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace
{
using Lines = std::vector<std::string>;
// U and W convert between wxString and the UTF-8 bytes used for file names here. FromUTF8 gives an
// empty string for bytes that are not valid UTF-8.
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Stands in for the window: it records what a job says and answers without a user. A job that
// should run without questions or errors must leave said empty.
class QuietHost : public JobHost
{
public:
    Answer AskOverwrite(const wxString& path, bool) override
    {
        // The question is recorded before it is declined, so an unexpected clash shows up in said
        // with its path and no file is overwritten.
        said.push_back("ask: " + U(path));
        return Decline;
    }
    void ShowStatus(const wxString& text) override { statuses.push_back(U(text)); }
    void ReportError(const wxString& text) override { said.push_back("error: " + U(text)); }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }
    Lines said, statuses;
};

// A vfat image mounted on a loop device for the life of the object.
class VfatMount
{
public:
    // Either mounts the image or leaves a reason in m_why, which the test uses to skip itself. The
    // constructor does not fail a test, since mounting usually needs root.
    explicit VfatMount(const std::string& dir) : m_image(dir + "/fat.img"), m_point(dir + "/fat")
    {
        mkdir(m_point.c_str(), 0755);
        // mkfs.vfat often sits in /sbin, which may not be on an ordinary user's PATH, so both
        // places are tried.
        if (RunProgram({"sh", "-c", "command -v mkfs.vfat || test -x /sbin/mkfs.vfat"}).exitCode != 0)
        {
            m_why = "mkfs.vfat is not installed (dosfstools; scripts/deps.sh --test installs it)";
            return;
        }
        // The image path is passed as $0 rather than pasted into the command, so the shell does
        // not interpret what is in it.
        const ProgramResult made = RunProgram({"sh", "-c", "truncate -s 64M \"$0\" && PATH=$PATH:/sbin mkfs.vfat \"$0\"", m_image});
        const ProgramResult mounted = RunProgram({"mount", "-o", "loop,utf8,shortname=mixed", m_image, m_point});
        if (made.exitCode != 0 || mounted.exitCode != 0)
            m_why = "cannot mount a vfat image here: " + made.output + mounted.output;
        // Mounted exactly when no reason was recorded. The destructor relies on this to leave a
        // plain folder alone.
        m_mounted = m_why.empty();
    }
    ~VfatMount()
    {
        if (m_mounted)
            umount(m_point.c_str());
    }
    const std::string& Why() const { return m_why; }
    const std::string& Point() const { return m_point; }

private:
    std::string m_image, m_point, m_why;
    bool m_mounted = false;
};

// Every name under `folder`, as find -printf '%P\n' lists them, sorted.
Lines Tree(const std::string& folder)
{
    // Names end in a NUL because a file name may contain a line break. %P leaves out the starting
    // folder, and -mindepth 1 leaves out the entry for the folder itself.
    const ProgramResult found = RunProgram({"find", folder, "-mindepth", "1", "-printf", "%P\\0"});
    Lines names;
    for (size_t at = 0, end; (end = found.output.find('\0', at)) != std::string::npos; at = end + 1)
        names.push_back(found.output.substr(at, end - at));
    std::sort(names.begin(), names.end());
    return names;
}

// Clears the contents but keeps the folder, which may be a mount point. The second glob reaches
// hidden names without matching . and .. themselves.
void Empty(const std::string& folder) { RunProgram({"sh", "-c", "rm -rf \"$0\"/* \"$0\"/.[!.]*", folder}); }

struct PatternCase
{
    const char* pattern;  // "" for today's suffix
    JobKind kind;
};

// Both kinds of job are tried with the plain suffix and with a pattern. The date pattern puts a
// colon into the name, which vfat does not allow, so the plan must give a name that both file
// systems can hold.
const PatternCase kPatterns[] = {
    {"", JobKind::Convert},
    {"", JobKind::Cut},
    {"{name}.mkv", JobKind::Convert},
    {"{name}.mkv", JobKind::Cut},
    {"{n:03} {name} ({ext}).mkv", JobKind::Convert},
    {"{folder} - {name} {date:%Y-%m-%d %H:%M}.mkv", JobKind::Cut},
    {"{name} {start} to {end}.mkv", JobKind::Cut},
};

class OutputPlanTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running on a half-made folder.
    void SetUp() override
    {
        ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        // Writes a little into its output (the last argument), as ffmpeg would.
        WriteFile(bin + "/ffmpeg", "#!/bin/sh\nfor last; do :; done\nprintf 'made' > \"$last\"\n");
        // Without the execute bit the stub could not be run from the PATH.
        ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), 0755), 0);
        for (const std::string& name : HostileNames())
            WriteFile(in + "/" + name, "clip");
    }

    // A run's pipes are closed from the event loop after its session has
    // gone: closed here, not in the next test.
    void TearDown() override { PumpEvents(200); }

    JobSettings Settings(const PatternCase& c, const std::string& out) const
    {
        JobSettings settings;
        for (const std::string& name : HostileNames())
            settings.inputs.push_back(W(in + "/" + name));
        settings.outputFolder = W(out);
        settings.kind = c.kind;
        // The suffix for cases with an empty pattern.
        settings.outputSpec = "_x.mkv";
        settings.namePattern = c.pattern;
        settings.startTime = "00:00:01";
        settings.endTime = "00:00:02";
        settings.switches = "-c copy";
        settings.hideConsole = true;
        return settings;
    }

    // The plan's names, checked on the way: made, unique, short enough.
    Lines PlannedNames(const JobSettings& settings, const std::string& out) const
    {
        const OutputPlan plan(settings, W(out));
        Lines names;
        // Holds the names in lower case, because vfat ignores case: A.mkv and a.mkv would be one
        // file there.
        std::set<std::string> folded;
        for (const PlannedOutput& row : plan.Rows())
        {
            EXPECT_EQ(U(row.error), "");
            EXPECT_EQ(U(OutputPlan::ClashText(row)), "") << U(row.path);
            const std::string path = U(row.path);
            EXPECT_EQ(path.compare(0, out.size() + 1, out + "/"), 0) << path;
            const std::string name = path.substr(out.size() + 1);
            // Counted in bytes of UTF-8, since 255 bytes is the usual limit for a name on Linux. A
            // name in a non-Latin script reaches it with far fewer characters.
            EXPECT_LE(name.size(), 255u) << name;
            EXPECT_TRUE(folded.insert(U(W(name).Lower())).second) << name;
            names.push_back(name);
        }
        // Sorted the same way as Tree, so the two lists can be compared directly.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Plans the names once per pattern, then makes the outputs twice, by running the job and by
    // running its saved script, and expects the same names each time. The folder must be empty at
    // the start.
    void ExpectExecuteAndScriptMakeThePlan(const std::string& out)
    {
        for (const PatternCase& c : kPatterns)
        {
            SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"" + (c.kind == JobKind::Cut ? ", cut" : ""));
            const JobSettings settings = Settings(c, out);
            const Lines planned = PlannedNames(settings, out);
            ASSERT_EQ(planned.size(), HostileNames().size());

            // Puts the stub ahead of an installed ffmpeg. It stays in force to the end of the
            // round, so the script finds the stub too.
            const ScopedPath path(bin + ":/usr/bin:/bin");
            QuietHost host;
            // Declared before the session, whose callback writes to it by reference.
            bool ended = false;
            RunSession session(settings, host, [&](JobEnding) { ended = true; });
            session.Start();
            // The session reports its end through the event loop, so the test pumps events while
            // it waits, for up to a minute.
            ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
            EXPECT_EQ(session.Processed(), int(planned.size()));
            EXPECT_EQ(host.said, Lines());
            EXPECT_EQ(Tree(out), planned) << "Execute";
            // Cleared before the script runs; otherwise Execute's files would hide an output the
            // script failed to make.
            Empty(out);

            JobSettings scripted = settings;
            // Kept outside the output folder, or Tree would list the script among the outputs.
            scripted.scriptFile = W(tmp / "job.sh");
            EXPECT_EQ(WriteJobScript(scripted, host), 0);
            EXPECT_EQ(RunProgram({"sh", tmp / "job.sh"}).exitCode, 0);
            EXPECT_EQ(Tree(out), planned) << "the script";
            Empty(out);
        }
    }

    // Must stay above in and bin: members are initialised in the order they are declared, and both
    // paths are built from it.
    TempDir tmp;
    const std::string in = tmp / "in";
    const std::string bin = tmp / "bin";
};
}

TEST_F(OutputPlanTest, ExecuteAndTheScriptMakeThePlansNamesOnTheLocalDisk)
{
    const std::string out = tmp / "out";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    ExpectExecuteAndScriptMakeThePlan(out);
}

TEST_F(OutputPlanTest, ExecuteAndTheScriptMakeThePlansNamesOnVfat)
{
    // Local to the test, so the image is unmounted before the fixture's folder, which holds the
    // mount point, goes away.
    const VfatMount fat(tmp.path());
    if (!fat.Why().empty())
        GTEST_SKIP() << fat.Why();
    ExpectExecuteAndScriptMakeThePlan(fat.Point());
}

TEST_F(OutputPlanTest, RowsAreMarkedWithTheirClashes)
{
    const std::string out = tmp / "out";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    WriteFile(in + "/a.avi", "clip");
    WriteFile(in + "/b.mp4", "clip");
    WriteFile(out + "/b.mkv", "older");
    WriteFile(out + "/c.mkv", "an input");
    WriteFile(tmp / "plain.mov", "clip");
    // The suffix and the pattern lead to the same names here, so the marks must be the same as
    // well.
    for (const char* pattern : {"", "{name}.mkv"})
    {
        SCOPED_TRACE(pattern);
        JobSettings settings = Settings({pattern, JobKind::Convert}, out);
        // Just the extension, so that an empty pattern gives plain.mkv and not plain_x.mkv.
        settings.outputSpec = ".mkv";
        settings.inputs.clear();
        for (const std::string& input : {in + "/plain.mp4", in + "/b.mp4", in + "/a.avi", out + "/c.mkv",
                                         in + "/what? *really*.mkv", tmp / "plain.mov"})
            settings.inputs.push_back(W(input));
        const OutputPlan plan(settings, W(out));
        Lines marks;
        for (const PlannedOutput& row : plan.Rows())
            marks.push_back(U(OutputPlan::ClashText(row)));
        // b.mkv is already in the output folder. c.mkv would be written over the input it is made
        // from. plain.mp4 and plain.mov from different folders both become plain.mkv, and the mark
        // goes on the later row, naming the earlier one.
        EXPECT_EQ(marks, (Lines{"", "Exists", "", "Is an input", "", "Same output as row 1"}));
        // Two rows making one output is a problem of the whole job. Existing files and inputs are
        // marked on their rows but not listed here.
        EXPECT_EQ(U(plan.SameOutputProblem()), "Rows 1 and 6 would make the same output:\n" + out + "/plain.mkv\n");
    }
}

// Rejected patterns are tried through both ways out, Execute and the script, and each must stop
// before an output is made.
TEST_F(OutputPlanTest, APatternThatCannotBeUsedOrThatClashesBlocksTheJob)
{
    const std::string out = tmp / "out";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    const struct Case
    {
        const char* pattern;
        Lines inputs;
        // Empty for a pattern that must work. "{n}.mkv" has nothing of the input's name in it, but
        // the row number keeps the outputs apart.
        std::string error;
    } cases[] = {
        {"{source}.mp4", {"plain.mp4"}, "Unknown token {source} in the name pattern\n"},
        {"{name.mp4", {"plain.mp4"}, "An unclosed brace in the name pattern: {name.mp4\n"},
        {"{folder}.mkv", {"plain.mp4", "$HOME.mp4", "-leading dash.mp4"},
         "Rows 1 and 2 would make the same output:\n" + out + "/in.mkv\n"},
        {"{n}.mkv", {"plain.mp4", "$HOME.mp4"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        JobSettings settings = Settings({c.pattern, JobKind::Convert}, out);
        settings.inputs.clear();
        for (const std::string& name : c.inputs)
            settings.inputs.push_back(W(in + "/" + name));
        const ScopedPath path(bin + ":/usr/bin:/bin");
        QuietHost host;
        bool ended = false;
        // Starts at the other ending, so the check for Refused passes only if the callback has set
        // it.
        JobEnding ending = JobEnding::RanToEnd;
        RunSession session(settings, host, [&](JobEnding e) {
            ended = true;
            ending = e;
        });
        session.Start();
        ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
        if (c.error.empty())
        {
            EXPECT_EQ(session.Processed(), int(c.inputs.size()));
            EXPECT_EQ(Tree(out).size(), c.inputs.size());
            Empty(out);
            continue;
        }
        EXPECT_EQ(ending, JobEnding::Refused);
        // The three inputs of the {folder} case would all become in.mkv, yet the message names
        // just rows 1 and 2.
        EXPECT_EQ(host.said, Lines{"error: " + c.error});
        EXPECT_EQ(host.statuses, Lines{"Execution failed - invalid output names.\n"});
        // A script is refused the same way and not written at all.
        settings.scriptFile = W(tmp / "job.sh");
        // A refusal returns -1, where a script that was written returns 0.
        EXPECT_EQ(WriteJobScript(settings, host), -1);
        EXPECT_FALSE(FileExists(tmp / "job.sh"));
        EXPECT_EQ(Tree(out), Lines());
    }
}

// Follows a folder from being added to being recreated: the list of inputs first, then the tree of
// outputs.
TEST_F(OutputPlanTest, AFolderTreeAddedWithItsSubfoldersIsRecreatedWithPath)
{
    const std::string show = tmp / "Show";
    const std::string out = tmp / "out";
    // Parents come before their children, since mkdir makes one level at a time.
    for (const std::string& folder : {show, show + "/Season 1", show + "/Season 1/Extras", show + "/Season 2",
                                      show + "/Season 10", show + "/.cache", show + "/Season 2/.thumbs", out})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    for (const char* file : {"/trailer.mp4", "/Season 1/e2.mp4", "/Season 1/e10.mp4", "/Season 1/Extras/x.mp4",
                                    "/Season 2/e1.mp4", "/Season 10/e1.mp4", "/.hidden.mp4", "/.cache/c.mp4",
                                    "/Season 2/.thumbs/t.mp4", "/Season 2/.e3.mp4"})
        WriteFile(show + file, "clip");
    // A link back up the tree is not followed.
    ASSERT_EQ(symlink(show.c_str(), (show + "/Season 2/loop").c_str()), 0);

    JobSettings settings = Settings({"{path}/{name}.mkv", JobKind::Convert}, out);
    // Settings has filled in the hostile names, which do not belong in this tree.
    settings.inputs.clear();
    wxArrayString skipped;
    ExpandFolderTree(W(show), settings.inputs, settings.inputRoots, skipped);
    // Season 1, its Extras, Season 2 and Season 10. The hidden folders and the link are not
    // counted.
    EXPECT_EQ(CountSubfolders(W(show)), 4u);
    EXPECT_TRUE(skipped.empty());
    Lines inputs;
    for (const wxString& input : settings.inputs)
        inputs.push_back(U(input).substr(show.size()));
    // A folder's own files come before its subfolders, and numbers sort by value: e2 before e10,
    // Season 2 before Season 10.
    EXPECT_EQ(inputs, (Lines{"/trailer.mp4", "/Season 1/e2.mp4", "/Season 1/e10.mp4", "/Season 1/Extras/x.mp4",
                             "/Season 2/e1.mp4", "/Season 10/e1.mp4"}));
    // Inputs and roots are matched by position, so there must be one root for each input.
    ASSERT_EQ(settings.inputRoots.size(), settings.inputs.size());

    const ScopedPath path(bin + ":/usr/bin:/bin");
    QuietHost host;
    bool ended = false;
    RunSession session(settings, host, [&](JobEnding) { ended = true; });
    session.Start();
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
    EXPECT_EQ(host.said, Lines());
    // The tree as find lists it, without what is hidden, each clip an .mkv.
    Lines expected;
    // Taken by value, because the name is changed below. Folders are listed as well, so the
    // expected tree includes them.
    for (std::string name : Tree(show))
    {
        // A name can be hidden itself or lie in a hidden folder, hence the search for "/." further
        // in. The link is left out by name, because find lists it without following it.
        if (name[0] == '.' || name.find("/.") != std::string::npos || name.find("loop") != std::string::npos)
            continue;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp4") == 0)
            name.replace(name.size() - 4, 4, ".mkv");
        expected.push_back(name);
    }
    // Sorted again, because changing the extensions may change the order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(out), expected);
}

// The check of each output after ffmpeg exited 0, with the real ffmpeg and
// the real reader on damaged clips made by the tests: what each step's end
// says, which outputs take their names, what the job counts, and the
// Trash option, one at a time and several at once.

#include "engine/run/runsession.h"
#include "tests/engine/eventloop.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

class Host : public JobHost
{
public:
    Answer AskOverwrite(const wxString&, bool) override { return Replace; }
    void ShowStatus(const wxString&) override {}
    void ReportError(const wxString& text) override { errors.push_back(U(text)); }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }
    std::vector<std::string> errors;
};

// Each step's end as a row would tell it: "done", "short: 2.6 s of 4.1 s",
// "check: ...", "failed: ...".
class Ends : public RunListener
{
public:
    void RunChecking(size_t step) override { checking.push_back(step); }
    void RunEnded(const RunFinish& finish) override
    {
        std::string said;
        if (finish.outcome != StepOutcome::Done)
            said = "failed: " + U(finish.reason);
        else if (finish.check.verdict.kind == OutputVerdict::Short)
            said = "short: " + U(finish.check.verdict.text);
        else if (finish.check.verdict.kind == OutputVerdict::Warned)
            said = "check: " + U(finish.check.verdict.text);
        else
            said = finish.check.checked ? "done" : "done unchecked";
        if (finish.check.trashed)
            said += ", trashed";
        byStep[finish.step] = said;
        finishes[finish.step] = finish;
    }
    std::map<size_t, std::string> byStep;
    std::map<size_t, RunFinish> finishes;
    std::vector<size_t> checking;
};

struct Row
{
    const char* name;
    Damage damage;
    const char* plain;  // at the default check
    const char* fully;  // with the full decode
};

// What each damaged input comes to through "-c copy" into Matroska. A cut
// MPEG-TS holds no header that tells its length, so nothing says what it
// lost: its output is as long as what is left and is Done, until a full
// decode finds the frame the cut broke.
const Row kRows[] = {
    {"good.mkv", Damage::None, "done", "done"},
    {"truncated.mkv", Damage::TruncatedMkv, "short: ", "short: "},
    {"cut.ts", Damage::TruncatedTs, "done", "check: "},
    {"moovless.mp4", Damage::MoovlessMp4, "failed: ", "failed: "},
    {"overwritten.mkv", Damage::Overwritten, "done", "check: 2 decoding errors"},
};

class OutputCheckTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    }

    JobSettings Settings(const std::vector<std::string>& names, const std::string& switches)
    {
        JobSettings settings;
        for (const std::string& name : names)
            settings.inputs.push_back(W(in + "/" + name));
        settings.outputFolder = W(out);
        settings.outputSpec = W("_x.mkv");
        settings.switches = W(switches);
        settings.hideConsole = true;
        settings.maxParallel = GetParam();
        return settings;
    }

    bool Run(RunSession& session, Ends& ends)
    {
        session.AddListener(&ends);
        session.Start();
        return WaitFor([&] { return !session.IsRunning(); }, 120000);
    }

    void MakeRows()
    {
        for (const Row& row : kRows)
            MakeDamagedClip(in + "/" + row.name, row.damage);
    }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const Row& row : kRows)
            names.push_back(row.name);
        return names;
    }

    TempDir tmp;
    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    Host host;
};

// GLib reads XDG_DATA_HOME once per process: one folder for every case.
std::string TrashHome()
{
    static const std::string home = [] {
        char name[] = "/tmp/quorvid-trash-XXXXXX";
        const std::string made = mkdtemp(name) ? name : "/nonexistent";
        setenv("XDG_DATA_HOME", made.c_str(), 1);
        return made;
    }();
    return home;
}

std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

void ExpectRows(const Ends& ends, bool fully, const std::string& out)
{
    for (size_t i = 0; i < std::size(kRows); ++i)
    {
        SCOPED_TRACE(kRows[i].name);
        const std::string expected = fully ? kRows[i].fully : kRows[i].plain;
        ASSERT_TRUE(ends.byStep.count(i));
        EXPECT_EQ(ends.byStep.at(i).substr(0, expected.size()), expected) << ends.byStep.at(i);
        // A short or warned output keeps its name; a failed one leaves none.
        EXPECT_EQ(FileExists(out + "/" + Stem(kRows[i].name) + "_x.mkv"), expected.rfind("failed", 0) != 0);
    }
}
} // namespace

TEST_P(OutputCheckTest, EachDamagedInputComesToItsRow)
{
    MakeRows();
    for (bool fully : {false, true})
    {
        SCOPED_TRACE(fully ? "decoded fully" : "default check");
        JobSettings settings = Settings(RowNames(), "-c copy");
        settings.checkFully = fully;
        RunSession session(settings, host, nullptr);
        Ends ends;
        ASSERT_TRUE(Run(session, ends));
        ExpectRows(ends, fully, out);
        // The short one says both lengths.
        const OutputVerdict& shortOne = ends.finishes.at(1).check.verdict;
        EXPECT_NEAR(shortOne.expected, 4.1, 0.2);
        EXPECT_NEAR(shortOne.actual, 2.5, 0.3);
        EXPECT_EQ(U(ends.byStep.at(3)).find("Invalid data found when processing input") != std::string::npos, true)
            << ends.byStep.at(3);
        EXPECT_EQ(session.Processed(), 4);
        EXPECT_EQ(session.Failed(), 1);
        EXPECT_EQ(session.Checks().shorter, 1);
        EXPECT_EQ(session.Checks().warned, fully ? 2 : 0);
        EXPECT_EQ(U(CheckText(session.Checks())).find("1 output is shorter than its input."), 0u);
        // Nothing temporary stays behind.
        for (const std::string& name : ListFolder(out))
            EXPECT_NE(name[0], '.') << name;
    }
}

TEST_P(OutputCheckTest, WordsOfDamageInAReencodeMakeTheRowACheck)
{
    MakeDamagedClip(in + "/overwritten.mkv", Damage::Overwritten);
    RunSession session(Settings({"overwritten.mkv"}, "-c:v libx264 -preset ultrafast -c:a copy"), host, nullptr);
    Ends ends;
    ASSERT_TRUE(Run(session, ends));
    EXPECT_EQ(ends.byStep[0], "check: ffmpeg reported 'error while decoding'");
    EXPECT_TRUE(FileExists(out + "/overwritten_x.mkv"));
}

TEST_P(OutputCheckTest, AnOutputWithoutTheVideoItsInputHasFailsAndAnOlderFileStays)
{
    MakeDamagedClip(in + "/a.mkv", Damage::None);
    WriteFile(out + "/a_x.mkv", "older");
    // Stream 1 is the audio: nothing in the switches says video goes.
    RunSession session(Settings({"a.mkv"}, "-map 0:1 -c copy"), host, nullptr);
    Ends ends;
    ASSERT_TRUE(Run(session, ends));
    EXPECT_EQ(ends.byStep[0], "failed: no video stream");
    EXPECT_EQ(ReadFile(out + "/a_x.mkv"), "older");
    EXPECT_EQ(U(session.Failures().Brief()), "a.mkv: no video stream\n");
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{"a_x.mkv"});
}

TEST_P(OutputCheckTest, OnlyInputsOfPlainlyCheckedOutputsGoToTheTrash)
{
    const std::string data = TrashHome();
    const std::string trashed = data + "/Trash/files/good.mkv";
    unlink(trashed.c_str());
    unlink((data + "/Trash/info/good.mkv.trashinfo").c_str());
    MakeRows();
    JobSettings settings = Settings(RowNames(), "-c copy");
    settings.trashInputs = true;
    RunSession session(settings, host, nullptr);
    Ends ends;
    ASSERT_TRUE(Run(session, ends));
    EXPECT_EQ(ends.byStep[0], "done, trashed");
    EXPECT_EQ(ends.byStep[2], "done, trashed");
    // Short, failed: where they were.
    for (const char* stays : {"truncated.mkv", "moovless.mp4"})
        EXPECT_TRUE(FileExists(in + "/" + stays)) << stays;
    EXPECT_FALSE(FileExists(in + "/good.mkv"));
    EXPECT_TRUE(FileExists(data + "/Trash/files/good.mkv"));
    const std::string info = ReadFile(data + "/Trash/info/good.mkv.trashinfo");
    EXPECT_NE(info.find("Path=" + in + "/good.mkv"), std::string::npos) << info;
    EXPECT_EQ(ends.byStep[4], "done, trashed");
    EXPECT_EQ(session.Checks().trashed, 3);  // good, cut.ts, overwritten (default check)
    EXPECT_NE(U(CheckText(session.Checks())).find("Moved 3 inputs to the Trash."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(OneAtATimeAndSeveral, OutputCheckTest, ::testing::Values(1, 3));

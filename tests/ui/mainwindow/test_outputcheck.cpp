// What each row says once its output has been checked, with the real
// ffmpeg and the real reader on damaged clips the test makes: Done, Short
// with both lengths, Check, Failed, one at a time and several at once; the
// full decode; and the Trash option, which moves only the inputs of
// plainly checked outputs into $XDG_DATA_HOME/Trash (a folder of the test
// session's own).

#include "tests/ui/jobtest.h"
#include "ui/widgets/inputlist.h"

#include <wx/spinctrl.h>

#include <cstdlib>
#include <regex>

namespace
{
struct Row
{
    const char* name;
    Damage damage;
    const char* plain;  // the row at the default check (a regular expression)
    const char* fully;  // with "Check outputs by decoding them fully"
};

// Through "-c copy" into Matroska. A cut MPEG-TS declares no length: what
// is left plays through and is Done, until the full decode finds the
// frame the cut broke.
const Row kRows[] = {
    {"good.mkv", Damage::None, "Done", "Done"},
    {"truncated.mkv", Damage::TruncatedMkv, "Short: 2\\.[4-7] s of 4\\.[01] s", "Short: 2\\.[4-7] s of 4\\.[01] s"},
    {"cut.ts", Damage::TruncatedTs, "Done", "Check: [0-9]+ decoding errors?"},
    {"moovless.mp4", Damage::MoovlessMp4, "Failed: .*Invalid data found when processing input",
     "Failed: .*Invalid data found when processing input"},
    {"overwritten.mkv", Damage::Overwritten, "Done", "Check: [0-9]+ decoding errors"},
};

class OutputCheck : public FolderJobTest, public ::testing::WithParamInterface<int>
{
protected:
    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }

    void MakeRows()
    {
        wxArrayString inputs;
        for (const Row& row : kRows)
        {
            MakeDamagedClip(in + "/" + row.name, row.damage);
            inputs.push_back(W(in + "/" + row.name));
        }
        ASSERT_TRUE(frame->AddDroppedNames(inputs));
    }

    void Run(const std::string& switches)
    {
        for (const std::string& name : ListFolder(out))
            unlink((out + "/" + name).c_str());
        Settings("_x.mkv", switches);
        frame->Execution().ParallelSpin()->SetValue(GetParam());
        Execute();
    }

    // The row of `name`, as the list shows it.
    std::string RowOf(const std::string& name) const
    {
        for (size_t row = 0; row < List()->GetCount(); ++row)
            if (List()->PathAt(row) == W(in + "/" + name))
                return U(List()->CellText(row, InputFileList::StatusColumn));
        return "(no row)";
    }

    std::string ToolTipOf(const std::string& name) const
    {
        for (size_t row = 0; row < List()->GetCount(); ++row)
            if (List()->PathAt(row) == W(in + "/" + name))
                return U(List()->ToolTipFor(row));
        return "(no row)";
    }

    std::string Summary() const { return Messages().empty() ? "" : Messages()[0]; }
};
} // namespace

TEST_P(OutputCheck, EachDamagedInputShowsItsRow)
{
    // Neither option is on at the start.
    EXPECT_FALSE(frame->Execution().CheckFullyCheck()->GetValue());
    EXPECT_FALSE(frame->Execution().TrashInputsCheck()->GetValue());
    MakeRows();
    for (bool fully : {false, true})
    {
        SCOPED_TRACE(fully ? "decoded fully" : "default check");
        frame->Execution().CheckFullyCheck()->SetValue(fully);
        Run("-c copy");
        for (const Row& row : kRows)
            EXPECT_TRUE(std::regex_match(RowOf(row.name), std::regex(fully ? row.fully : row.plain)))
                << row.name << ": " << RowOf(row.name);
        // A short output keeps its name; its tooltip gives both lengths.
        EXPECT_TRUE(FileExists(out + "/truncated_x.mkv"));
        EXPECT_NE(ToolTipOf("truncated.mkv").find("Output lasts 2."), std::string::npos) << ToolTipOf("truncated.mkv");
        EXPECT_NE(ToolTipOf("truncated.mkv").find("; its input 4."), std::string::npos) << ToolTipOf("truncated.mkv");
        EXPECT_FALSE(FileExists(out + "/moovless_x.mkv"));
        const std::string summary = Summary();
        EXPECT_NE(summary.find("Successfully processed 4 files.\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("1 output is shorter than its input.\n"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("(see their rows)") != std::string::npos, fully) << summary;
        // Nothing went to the Trash.
        for (const Row& row : kRows)
            EXPECT_TRUE(FileExists(in + "/" + row.name)) << row.name;
    }
}

TEST_P(OutputCheck, AnAudioOnlyOutputWhereVideoWasExpectedFails)
{
    MakeDamagedClip(in + "/clip.mkv", Damage::None);
    ASSERT_TRUE(frame->AddDroppedNames(wxArrayString(1, W(in + "/clip.mkv"))));
    // Stream 1 is the sound: nothing in the switches says the video goes.
    Run("-map 0:1 -c copy");
    EXPECT_EQ(RowOf("clip.mkv"), "Failed: no video stream");
    EXPECT_EQ(ListFolder(out), std::vector<std::string>{});
    // Asked for: the same output is Done.
    Run("-vn -c copy");
    EXPECT_EQ(RowOf("clip.mkv"), "Done");
}

TEST_P(OutputCheck, OnlyInputsOfPlainlyCheckedOutputsGoToTheTrash)
{
    const char* data = getenv("XDG_DATA_HOME");
    ASSERT_TRUE(data && *data);
    const std::string trash = std::string(data) + "/Trash";
    MakeRows();
    frame->Execution().TrashInputsCheck()->SetValue(true);
    Run("-c copy");
    for (const char* trashed : {"good.mkv", "cut.ts", "overwritten.mkv"})
    {
        SCOPED_TRACE(trashed);
        EXPECT_EQ(RowOf(trashed), "Done; input moved to the Trash");
        EXPECT_FALSE(FileExists(in + "/" + trashed));
        EXPECT_TRUE(FileExists(trash + "/files/" + trashed));
        const std::string info = ReadFile(trash + "/info/" + trashed + ".trashinfo");
        EXPECT_NE(info.find("Path=" + in + "/" + trashed + "\n"), std::string::npos) << info;
        unlink((trash + "/files/" + trashed).c_str());
        unlink((trash + "/info/" + trashed + ".trashinfo").c_str());
    }
    // The short and the failed ones stay where they were.
    EXPECT_TRUE(FileExists(in + "/truncated.mkv"));
    EXPECT_TRUE(FileExists(in + "/moovless.mp4"));
    EXPECT_NE(Summary().find("Moved 3 inputs to the Trash.\n"), std::string::npos) << Summary();
}

INSTANTIATE_TEST_SUITE_P(OneAtATimeAndSeveralAtOnce, OutputCheck, ::testing::Values(1, 3));

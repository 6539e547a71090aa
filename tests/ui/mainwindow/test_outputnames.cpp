// Output names the user designs: the pattern's error under its field at
// once with Execute and Create Batch File off, the list's Output column
// showing what Execute then makes, and clashes shown before the job.

#include "tests/ui/jobtest.h"
#include "tests/support/hostilenames.h"

#include "ui/mainwindow/executionpanel.h"
#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/switchespanel.h"
#include "ui/widgets/inputlist.h"
#include "engine/files/pathtext.h"

#include <wx/button.h>

#include <algorithm>

namespace
{
class OutputNames : public FolderJobTest
{
protected:
    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }
    void SetPattern(const std::string& pattern) { frame->SwitchesGroup().NamePatternText()->SetValue(W(pattern)); }
    void UpdateUI() { frame->UpdateWindowUI(wxUPDATE_UI_RECURSE); }

    void ShowInputs(const std::vector<std::string>& paths)
    {
        SetInputs(paths);
        frame->InputFiles().ShowFiles();
    }
    // The Output column once it has followed the last change.
    std::vector<std::string> OutputColumn(size_t rows)
    {
        EXPECT_TRUE(WaitFor([&] {
            return List()->GetCount() == rows && rows > 0 &&
                   !List()->CellText(rows - 1, InputFileList::OutputColumn).empty();
        }));
        PumpEvents(300);  // a later refresh would have come by now
        std::vector<std::string> cells;
        for (size_t row = 0; row < List()->GetCount(); ++row)
            cells.push_back(U(List()->CellText(row, InputFileList::OutputColumn)));
        return cells;
    }
};
}

TEST_F(OutputNames, AnUnusablePatternIsShownAtOnceAndBlocksExecuteAndTheScript)
{
    WriteFile(in + "/a.mp4", "clip");
    ShowInputs({in + "/a.mp4"});
    Settings("_x.mkv", "-c copy");
    const struct Case
    {
        const char* pattern;
        const char* error;
    } cases[] = {
        {"{source}.mp4", "Unknown token {source} in the name pattern"},
        {"{name.mkv", "An unclosed brace in the name pattern: {name.mkv"},
        {"{name}_{n:02}.mkv", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        SetPattern(c.pattern);
        // No wait: the error is there as the text changes.
        EXPECT_EQ(U(frame->SwitchesGroup().PatternErrorShown()), c.error);
        UpdateUI();
        EXPECT_EQ(frame->Execution().ExecuteButton()->IsEnabled(), !*c.error);
        EXPECT_EQ(frame->Execution().BatchButton()->IsEnabled(), !*c.error);
        EXPECT_EQ(frame->SwitchesGroup().TryButton()->IsEnabled(), !*c.error);
    }
    // A join names its one file: the pattern does not stop it.
    SetPattern("{source}.mp4");
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    // The join keeps a name of its own, typed once it is chosen.
    Settings("joined.mkv", "-c copy");
    EXPECT_EQ(U(frame->SwitchesGroup().PatternErrorShown()), "");
    UpdateUI();
    EXPECT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());
}

TEST_F(OutputNames, TheOutputColumnShowsWhatExecuteMakes)
{
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip, 0.5);
    std::vector<std::string> inputs;
    for (const std::string& name : HostileNames())
    {
        CopyFile(clip, in + "/" + name);
        inputs.push_back(in + "/" + name);
    }
    for (const char* pattern : {"{n:03} {name} ({ext}).mkv", "{name} {start}.mkv"})
        for (const bool cut : {false, true})
        {
            if (!cut && std::string(pattern).find("{start}") != std::string::npos)
                continue;
            SCOPED_TRACE(std::string(pattern) + (cut ? ", cut" : ""));
            ShowInputs(inputs);
            Settings("_x.mkv", "-c copy");
            if (cut)
                SetSegment("00:00:00", "00:00:00.4");
            else
                ChooseKind(frame->KindGroup().IndividualRadio());
            SetPattern(pattern);
            std::vector<std::string> shown = OutputColumn(inputs.size());
            for (const std::string& cell : shown)
                EXPECT_EQ(cell.find(" \u2014 "), std::string::npos) << cell;  // no clash
            // What the column shows is what Execute writes (on one line: a
            // line break or tab shows as \x0A, \x09).
            Execute();
            EXPECT_EQ(Errors(), std::vector<std::string>());
            std::vector<std::string> made;
            for (const std::string& name : ListTree(out))
                made.push_back(U(PathText::DisplayLine(W(name))));
            std::sort(made.begin(), made.end());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(made, shown);
            for (const std::string& name : ListTree(out))
                EXPECT_LE(name.size(), 255u);
            RunProgram({"sh", "-c", "rm -f \"$0\"/* \"$0\"/.[!.]*", out});
        }
}

TEST_F(OutputNames, ClashesAreMarkedInTheRowsAndStopTheJobNamingThem)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        MakeClip(in + "/" + name, 0.3);
    WriteFile(out + "/c.mkv", "older");
    ShowInputs({in + "/a.mp4", in + "/b.mp4", in + "/c.mp4"});
    Settings("_x.mkv", "-c copy");
    SetPattern("{name}.mkv");
    EXPECT_EQ(OutputColumn(3), (std::vector<std::string>{"a.mkv", "b.mkv", "c.mkv \u2014 Exists"}));
    EXPECT_EQ(U(List()->ToolTipFor(2)), in + "/c.mp4\nOutput: " + out + "/c.mkv\nExists");

    SetPattern("{folder}.mkv");
    EXPECT_EQ(OutputColumn(3),
              (std::vector<std::string>{"in.mkv", "in.mkv \u2014 Same output as row 1", "in.mkv \u2014 Same output as row 1"}));
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Rows 1 and 2 would make the same output:\n" + out + "/in.mkv\n"});
    EXPECT_EQ(ListTree(out), std::vector<std::string>{"c.mkv"});
    EXPECT_EQ(ReadFile(out + "/c.mkv"), "older");
}

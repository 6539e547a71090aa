// The window's texts say what is true: the join uses the order shown, the
// list's title counts its files and the selected rows apart, and a join's
// summary names the one file it made.
#include "tests/ui/jobtest.h"
#include "ui/widgets/inputlist.h"

#include <wx/radiobut.h>
#include <wx/statbox.h>

namespace
{
class TrueTexts : public FolderJobTest
{
protected:
    std::string Title() const { return U(frame->InputFiles().Group()->GetLabel()); }
    // Selects rows as a click does, with the event the list sends.
    void SelectRows(const std::vector<size_t>& rows)
    {
        InputFileList* list = frame->InputFiles().InputFilesList();
        list->SelectIndices(rows);
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
        list->ProcessWindowEvent(event);
    }
};
} // namespace

TEST_F(TrueTexts, TheJoinSaysItUsesTheOrderShown)
{
    EXPECT_EQ(U(frame->KindGroup().ConcatenateRadio()->GetLabelText()),
              "Concatenate multiple input files into one output file (in the order shown).");
}

TEST_F(TrueTexts, TheListsTitleCountsFilesAndSelectedRowsApart)
{
    std::vector<std::string> paths;
    for (int i = 1; i <= 12; ++i)
    {
        paths.push_back(in + "/clip" + std::to_string(i) + ".mp4");
        WriteFile(paths.back(), "x");
    }
    SetInputs(paths);
    frame->InputFiles().ShowFiles();
    const struct
    {
        std::vector<size_t> selected;
        const char* title;
    } cases[] = {
        {{}, "Input Files: 12 files"},
        {{0, 4, 11}, "Input Files: 12 files (3 selected)"},
        {{7}, "Input Files: 12 files (1 selected)"},
        {{}, "Input Files: 12 files"},
    };
    for (const auto& c : cases)
    {
        SelectRows(c.selected);
        EXPECT_EQ(Title(), c.title);
    }
    SetInputs({paths[0]});
    frame->InputFiles().ShowFiles();
    EXPECT_EQ(Title(), "Input Files: 1 file");
    SetInputs({});
    frame->InputFiles().ShowFiles();
    EXPECT_EQ(Title(), "Input Files:");
}

TEST_F(TrueTexts, AJoinsSummaryNamesItsOutput)
{
    std::vector<std::string> paths;
    for (const char* name : {"a.mp4", "b.mp4"})
    {
        paths.push_back(in + "/" + name);
        MakeClip(paths.back());
    }
    SetInputs(paths);
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    Settings("holiday.mp4", "-c copy");
    Execute();
    ASSERT_TRUE(FileExists(out + "/holiday.mp4"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 2 files.\n"
                                                   "Joined into " + out + "/holiday.mp4.\n"});
    // A per-file job names no single output.
    ChooseKind(frame->KindGroup().IndividualRadio());
    Settings("_copy.mkv", "-c copy");
    Execute();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 2 files.\n"});
}

// Thousands of files handed over at once are listed while the window goes
// on answering: the group's title counts the files checked, Execute waits
// for them, and whatever the user does meanwhile (more files dropped, a row
// removed, the list emptied) comes out as if each step had been done after
// the one before.

#include "tests/ui/jobtest.h"

#include "ui/widgets/inputlist.h"

#include <wx/button.h>
#include <wx/statbox.h>

#include <set>
#include <string>
#include <vector>

namespace
{
wxArrayString A(const std::vector<std::string>& paths)
{
    wxArrayString out;
    for (const std::string& path : paths)
        out.push_back(W(path));
    return out;
}

class LongListing : public ExecuteTest
{
protected:
    // `count` empty files "Clip N.mp4" in a new folder.
    std::vector<std::string> Clips(const std::string& folder, int count)
    {
        MakeFolder(folder);
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
        {
            paths.push_back(folder + "/Clip " + std::to_string(i) + ".mp4");
            WriteFile(paths.back(), "");
        }
        return paths;
    }

    std::vector<std::string> Listed() const
    {
        std::vector<std::string> out;
        for (const wxString& path : frame->InputFiles().Files())
            out.push_back(U(path));
        return out;
    }

    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }
    wxString Title() const { return frame->InputFiles().Group()->GetLabel(); }

    // Runs the event loop until `count` rows are listed; records the
    // group's titles and whether Execute could be pressed meanwhile.
    bool WaitForRows(size_t count)
    {
        return WaitFor(
            [&] {
                titles.insert(U(Title()));
                executeWhileListing |= List()->GetCount() != count && frame->Execution().ExecuteButton()->IsEnabled();
                return List()->GetCount() == count && frame->InputFiles().Files().size() == count;
            },
            60000);
    }

    std::set<std::string> titles;
    bool executeWhileListing = false;
};

TEST_F(LongListing, AFolderOfThousandsIsListedWhileTheWindowAnswersAndCounts)
{
    const std::vector<std::string> clips = Clips(tmp / "many", 6000);
    MakeFolder(tmp / "out");
    SetOutputFolder(tmp / "out");
    Settings(".mkv", "-c copy");
    // One file listed already: Execute could run it.
    const std::string first = tmp / "0 first.mp4";
    WriteFile(first, "");
    ASSERT_TRUE(frame->AddDroppedNames(A({first})));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());
    ASSERT_TRUE(frame->AddDroppedNames(A({tmp / "many"})));
    ASSERT_TRUE(WaitForRows(clips.size() + 1));
    std::vector<std::string> expected = {first};
    expected.insert(expected.end(), clips.begin(), clips.end());
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Title(), "Input Files: 6001 files");
    bool counted = false;
    for (const std::string& title : titles)
        counted |= title.rfind("Input Files: (listing, ", 0) == 0 && title.find(" files checked...)") != std::string::npos;
    EXPECT_TRUE(counted) << "titles seen: " << titles.size();
    EXPECT_FALSE(executeWhileListing);
    PumpEvents(50);
    EXPECT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());
}

TEST_F(LongListing, WhatIsAddedMeanwhileFollowsInTheOrderGiven)
{
    const std::vector<std::string> first = Clips(tmp / "first", 3000);
    const std::vector<std::string> last = Clips(tmp / "last", 3);
    const std::string single = tmp / "0 single.mp4";
    WriteFile(single, "");
    // Arranged by hand: additions go to the end, in the order they came.
    ASSERT_TRUE(frame->AddDroppedNames(A({last[2], last[0]})));
    frame->InputFiles().SelectIndices({1});
    wxCommandEvent moveUp(wxEVT_MENU, ID_MOVE_UP);
    frame->ProcessWindowEvent(moveUp);
    ASSERT_TRUE(frame->AddDroppedNames(A({tmp / "first"})));
    ASSERT_TRUE(frame->AddDroppedNames(A({single})));
    ASSERT_TRUE(frame->AddDroppedNames(A({tmp / "last"})));
    const bool listed = WaitForRows(3004);
    ASSERT_TRUE(listed) << List()->GetCount() << " rows, " << frame->InputFiles().Files().size() << " inputs";
    std::vector<std::string> expected = {last[2], last[0]};
    expected.insert(expected.end(), first.begin(), first.end());
    expected.push_back(single);
    expected.push_back(last[1]);
    EXPECT_EQ(Listed(), expected);
}

TEST_F(LongListing, ARowRemovedMeanwhileStaysRemovedAndRemoveAllForgetsTheListing)
{
    const std::string a = tmp / "a.mp4";
    const std::string b = tmp / "b.mp4";
    WriteFile(a, "");
    WriteFile(b, "");
    const std::vector<std::string> clips = Clips(tmp / "many", 3000);
    ASSERT_TRUE(frame->AddDroppedNames(A({a, b})));
    ASSERT_TRUE(frame->AddDroppedNames(A({tmp / "many"})));
    // Removed before the listing could end: listed again without it.
    frame->InputFiles().SelectIndices({0});
    wxCommandEvent remove(wxEVT_MENU, wxID_REMOVE);
    frame->ProcessWindowEvent(remove);
    ASSERT_EQ(List()->GetCount(), 1u);
    ASSERT_TRUE(WaitForRows(3001));
    std::vector<std::string> expected = {b};
    expected.insert(expected.end(), clips.begin(), clips.end());
    EXPECT_EQ(Listed(), expected);

    wxCommandEvent clear(wxEVT_MENU, wxID_CLEAR);
    frame->ProcessWindowEvent(clear);
    ASSERT_TRUE(frame->AddDroppedNames(A({tmp / "many"})));
    frame->ProcessWindowEvent(clear);
    PumpEvents(1500);
    EXPECT_EQ(List()->GetCount(), 0u);
    EXPECT_TRUE(frame->InputFiles().Files().empty());
    EXPECT_EQ(Title(), "Input Files:");
}
} // namespace

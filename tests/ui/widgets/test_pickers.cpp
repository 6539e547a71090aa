// The three pickers, answered through their test seam.

#include "tests/support/guiharness.h"
#include "tests/support/pickerexpect.h"

#include "ui/widgets/pickers.h"

#include <wx/frame.h>
#include <wx/stdpaths.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Calls the three picker functions with nobody at the screen: wxTEST_DIALOG runs a call, and the
// wxExpectModal given with it answers the dialog which that call opens. The Inspect callbacks
// check how the dialog was set up; the lines after the macro check the result code and the
// variables the picker changed. The remembered folder links the two halves, since it decides where
// a dialog opens and moves on when a pick is accepted. Each test has its own temporary folder,
// with `base` as its path in wx form.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

const char* const kAllFiles = "All Files (*.*)|*.*||";

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent = new wxFrame(nullptr, wxID_ANY, "parent");
        parent->Show();
        base = W(tmp.path());
    }
    // wx deletes a top-level window later, from its pending list, so Destroy() is used here and
    // not delete.
    void TearDown() override { parent->Destroy(); }

    wxFrame* parent = nullptr;
    TempDir tmp;
    wxString base;
    LogCapture log;
};

TEST_F(PickerTest, InputFilesSortedAfterRememberingFirstFolder)
{
    // The first pick lies in a folder of its own, so the remembered folder shows which pick it
    // came from.
    ASSERT_EQ(mkdir((tmp / "x").c_str(), 0755), 0);
    for (const char* name : {"x/c.mp4", "B.mp4", "a.mp4"})
        WriteFile(tmp / name, "x");
    wxArrayString picks;
    picks.push_back(W(tmp / "x/c.mp4"));
    picks.push_back(W(tmp / "B.mp4"));
    picks.push_back(W(tmp / "a.mp4"));

    // Neither of the last two levels exists, so the dialog has to climb from here to `base`.
    wxString remembered = base + "/deleted/meanwhile";
    wxArrayString paths;
    int result = 0;
    wxTEST_DIALOG(
        result = Pickers::SelectInputFiles(parent, remembered, kAllFiles, paths, "", true),
        wxExpectModal<PickerFileDialog>(picks).Inspect([&](PickerFileDialog* dlg) {
            EXPECT_EQ(dlg->GetMessage(), "Select Input Files...");
            EXPECT_EQ(dlg->GetDirectory(), base);  // nearest existing folder
            // GTK's "*.*" would hide names without a dot.
            EXPECT_EQ(dlg->GetWildcard(), "All Files (*.*)|*||");
            // Masked, so that other style bits may be set without failing the test.
            EXPECT_EQ(dlg->GetWindowStyle() & (wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
            EXPECT_EQ(dlg->GetName(), "filedlg");
        }));
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(paths.size(), 3u);
    // Natural order: letters without regard to case.
    EXPECT_EQ(paths[0], W(tmp / "a.mp4"));
    // A plain byte compare would put B (0x42) before a (0x61).
    EXPECT_EQ(paths[1], W(tmp / "B.mp4"));
    EXPECT_EQ(paths[2], W(tmp / "x/c.mp4"));
    // Taken from the first pick, x/c.mp4, before sorting; after it a.mp4 comes first and would
    // have given `base`.
    EXPECT_EQ(remembered, W(tmp / "x"));
}

TEST_F(PickerTest, InputFilesCancelOrNothingPickedLeavesNothing)
{
    for (int answer : {int(wxID_CANCEL), int(wxID_OK)})
    {
        wxString remembered = base;
        wxArrayString paths;
        // Not empty at the start, so the check after a cancel shows that the list was cleared.
        paths.push_back("/earlier/pick.mp4");
        int result = 0;
        // An OK without paths counts as a cancel.
        wxTEST_DIALOG(
            result = Pickers::SelectInputFiles(parent, remembered, kAllFiles, paths,
                                                    "Select Input Files...", true),
            wxExpectModal<PickerFileDialog>(wxArrayString(), answer));
        EXPECT_EQ(result, wxID_CANCEL) << answer;
        EXPECT_EQ(remembered, base) << answer;
        if (answer == wxID_CANCEL)
        {
            EXPECT_TRUE(paths.empty());
        }
    }
}

TEST_F(PickerTest, OutputFileChecksThePick)
{
    const char* const wildcard = "Shell Script File (*.sh)|*.sh|All Files (*)|*";
    // Nothing of this path exists below the root; the dialog is expected in the documents folder
    // instead.
    wxString remembered = "/quorvid-no-such-folder/x";
    // Only the name, batch.sh, is offered in the dialog; /elsewhere is not where it opens.
    wxString path = "/elsewhere/batch.sh";
    wxString ext;
    int result = 0;
    wxTEST_DIALOG(
        result = Pickers::SelectOutputFile(parent, remembered, wildcard, path, ext,
                                                "Select Batch Script File Name"),
        wxExpectModal<PickerFileDialog>(W(tmp / "Run.SH")).Inspect([&](PickerFileDialog* dlg) {
            EXPECT_EQ(dlg->GetMessage(), "Select Batch Script File Name");
            EXPECT_EQ(dlg->GetFilename(), "batch.sh");
            EXPECT_EQ(dlg->GetDirectory(), wxStandardPaths::Get().GetAppDocumentsDir());
            EXPECT_EQ(dlg->GetWildcard(), wildcard);
            EXPECT_EQ(dlg->GetWindowStyle() & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        }));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(path, W(tmp / "Run.SH"));
    // Lower case and without the dot, though the pick ends in .SH.
    EXPECT_EQ(ext, "sh");
    EXPECT_EQ(remembered, base);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PickerTest, OutputFileInUnwritableFolderIsRefused)
{
    // Opens the temporary folder to other users, so that the refusal can only come from `locked`
    // below it.
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    const std::string locked = tmp / "locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    const wxString pick = W(locked + "/out.sh");
    wxString remembered = base;
    wxString path, ext;
    int result = 0;
    {
        // Permission bits do not hold root back, so the pick is made as another user. The block
        // ends that before the checks.
        AsOrdinaryUser user;
        wxTEST_DIALOG(result = Pickers::SelectOutputFile(parent, remembered, "*.sh", path, ext, ""),
                      wxExpectModal<PickerFileDialog>(pick).Inspect([](PickerFileDialog* dlg) {
                          EXPECT_EQ(dlg->GetMessage(), "Select Output File Name...");
                      }));
    }
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(log.Errors(),
              std::vector<wxString>{"Error - no write permission on this folder:\n" + pick + "\n"});
    // A refused pick still fills path and ext, so a caller must go by the result. The remembered
    // folder stays as it was.
    EXPECT_EQ(path, pick);
    EXPECT_EQ(ext, "sh");
    EXPECT_EQ(remembered, base);
    // Finding out that the folder is not writable left no file in it.
    EXPECT_EQ(ListFolder(locked), std::vector<std::string>{});
}

TEST_F(PickerTest, FolderPicker)
{
    ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0755), 0);
    const wxString documents = wxStandardPaths::Get().GetAppDocumentsDir();
    // `folder` goes in, `startsIn` is where the dialog must open, and `after` is what the variable
    // must hold on return.
    struct Case
    {
        wxString folder;
        bool mustExist;
        int answer;
        wxString startsIn;
        wxString after;
    };
    // An OK takes the pick and a cancel keeps the old folder. A missing folder opens the documents
    // folder, not its parent as for input files.
    const Case cases[] = {
        {base, false, wxID_OK, base, W(tmp / "sub")},
        {base, true, wxID_CANCEL, base, base},
        {base + "/missing", false, wxID_OK, documents, W(tmp / "sub")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder.utf8_string());
        // A copy, since SelectFolder writes the pick into its argument.
        wxString folder = c.folder;
        int result = 0;
        wxTEST_DIALOG(
            result = Pickers::SelectFolder(parent, folder, "Choose CSV Output Folder...",
                                                c.mustExist),
            wxExpectModal<PickerDirDialog>(W(tmp / "sub"), c.answer).Inspect([&](PickerDirDialog* dlg) {
                EXPECT_EQ(dlg->GetMessage(), "Choose CSV Output Folder...");
                EXPECT_EQ(dlg->GetStartFolder(), c.startsIn);
                EXPECT_EQ(dlg->GetName(), "wxDirCtrl");
                EXPECT_EQ((dlg->GetWindowStyle() & wxDD_DIR_MUST_EXIST) != 0, c.mustExist);
            }));
        EXPECT_EQ(result, c.answer);
        EXPECT_EQ(folder, c.after);
    }
}
} // namespace

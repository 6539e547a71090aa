// The input list as a user handles it: files and folders dropped onto the
// window (through its drop target and once through a real drag from another
// program), Add..., removing entries, Cancel keeping the list, natural
// order, and entries that keep the name in view.

#include "ui/mainwindow/filedrop.h"
#include "ui/widgets/inputlist.h"
#include "tests/support/guiharness.h"
#include "tests/support/pickerexpect.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/process.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

// Failure messages show wx strings as text.
static void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

class InputList : public FrameTest
{
protected:
    std::string File(const std::string& name)
    {
        WriteFile(tmp / name, "x");
        return tmp / name;
    }
    std::string Folder(const std::string& name)
    {
        EXPECT_EQ(mkdir((tmp / name).c_str(), 0755), 0) << name;
        return tmp / name;
    }
    // Part 1.mp4 ... Part 12.mp4 in `folder`, plus a hidden file and a
    // subfolder with a file, which a drop of the folder leaves out.
    std::vector<std::string> Parts(const std::string& folder)
    {
        Folder(folder);
        std::vector<std::string> parts;
        for (int i = 12; i >= 1; --i)
            File(folder + "/Part " + std::to_string(i) + ".mp4");
        for (int i = 1; i <= 12; ++i)
            parts.push_back(tmp / (folder + "/Part " + std::to_string(i) + ".mp4"));
        File(folder + "/.thumbnail.mp4");
        Folder(folder + "/extras");
        File(folder + "/extras/bonus.mp4");
        return parts;
    }
    bool Drop(const std::vector<std::string>& names)
    {
        FileDropTarget* target = dynamic_cast<FileDropTarget*>(frame->GetDropTarget());
        EXPECT_NE(target, nullptr);
        if (!target)
            return false;
        wxArrayString dropped;
        for (const std::string& name : names)
            dropped.push_back(W(name));
        return target->OnDropFiles(20, 20, dropped);
    }
    std::vector<std::string> Inputs() const
    {
        std::vector<std::string> paths;
        for (const wxString& path : frame->InputFiles().Files())
            paths.push_back(path.utf8_string());
        return paths;
    }
    // The list shows exactly the inputs, in their order.
    void ExpectListShowsInputs()
    {
        InputFileList* list = frame->InputFiles().InputFilesList();
        ASSERT_EQ(list->GetCount(), frame->InputFiles().Files().size());
        for (unsigned i = 0; i < list->GetCount(); ++i)
        {
            EXPECT_EQ(list->PathAt(i), frame->InputFiles().Files()[i]);
            const wxString name = frame->InputFiles().Files()[i].AfterLast('/');
            EXPECT_EQ(list->CellText(i, InputFileList::NameColumn), name);
            EXPECT_EQ(list->CellText(i, InputFileList::FolderColumn), frame->InputFiles().Files()[i].BeforeLast('/'));
        }
    }
    wxString GroupLabel() const { return frame->InputFiles().Group()->GetLabel(); }
    void ReadyExceptInputs()
    {
        frame->SwitchesGroup().OutputSpecText()->SetValue("_x.mkv");
        frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }
    std::vector<wxString> Warnings() const { return log->Texts(wxLOG_Warning); }
    wxCommandEvent event;
};
}

TEST_F(InputList, DroppedFilesAndFoldersJoinTheListInNaturalOrder)
{
    ReadyExceptInputs();
    EXPECT_FALSE(frame->Execution().ExecuteButton()->IsEnabled());
    const std::vector<std::string> parts = Parts("season");
    Folder("other");
    const std::string intro = File("other/intro.mp4");

    EXPECT_TRUE(Drop({tmp / "season", intro, tmp / "missing.mp4"}));

    std::vector<std::string> expected = {intro};
    expected.insert(expected.end(), parts.begin(), parts.end());
    EXPECT_EQ(Inputs(), expected);
    ExpectListShowsInputs();
    EXPECT_EQ(GroupLabel(), "Input Files: 13 files");
    // The output folder follows the first input, as after Browse.
    EXPECT_EQ(frame->OutputFolder().Folder(), W(tmp / "other"));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), W(tmp / "other"));
    // Execute is ready at once, not only after the next idle time.
    EXPECT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());
    EXPECT_EQ(Warnings(), std::vector<wxString>{"Not added, not found or not a regular file:\n" +
                                                W(tmp / "missing.mp4") + "\n"});

    // The same files again, through the folder, a link and a second
    // spelling, add nothing and the drop is refused; the two other names
    // are told, each with the name it is listed under.
    ASSERT_EQ(symlink(parts[2].c_str(), (tmp / "other/alias.mp4").c_str()), 0);
    log->Clear();
    EXPECT_FALSE(Drop({tmp / "season/", tmp / "other/alias.mp4", tmp / "other/./intro.mp4"}));
    EXPECT_EQ(Inputs(), expected);
    EXPECT_EQ(Warnings(), std::vector<wxString>{"Not added, the same file is listed already under another name:\n" +
                                                W(tmp / "other/alias.mp4") + " (listed as " + W(parts[2]) + ")\n" +
                                                W(tmp / "other/./intro.mp4") + " (listed as " + W(intro) + ")\n"});

    // A second folder's files join the same list, and an output folder
    // already chosen stays.
    const std::vector<std::string> more = Parts("season 2");
    EXPECT_TRUE(Drop({tmp / "season 2"}));
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(Inputs(), expected);
    ExpectListShowsInputs();
    EXPECT_EQ(GroupLabel(), "Input Files: 25 files");
    EXPECT_EQ(frame->OutputFolder().Folder(), W(tmp / "other"));

    // While a modal dialog has the window disabled, nothing is taken.
    frame->Disable();
    EXPECT_FALSE(Drop({File("late.mp4")}));
    frame->Enable();
    EXPECT_EQ(Inputs(), expected);
}

// As a user would: a folder of twelve numbered parts dropped, Concatenate
// chosen, Execute: ffmpeg joins them 1, 2, ... 12. Part i is i frames long
// and starts with a key frame, so the key frames of the joined file fall at
// the running sums of the lengths, which tell the order the parts came in.
TEST_F(InputList, ADroppedFolderOfPartsIsJoinedInNumberOrder)
{
    Folder("parts");
    std::vector<std::string> parts;
    for (int i = 12; i >= 1; --i)
    {
        const std::string part = tmp / ("parts/Part " + std::to_string(i) + ".mp4");
        const ProgramResult made =
            RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=64x48:rate=10", "-frames:v", std::to_string(i), "-c:v", "mpeg4", part});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        parts.insert(parts.begin(), part);
    }
    EXPECT_TRUE(Drop({tmp / "parts"}));
    EXPECT_EQ(Inputs(), parts);

    frame->KindGroup().ConcatenateRadio()->SetValue(true);
    wxCommandEvent radio(wxEVT_RADIOBUTTON, ID_CONCATENATE);
    radio.SetEventObject(frame->KindGroup().ConcatenateRadio());
    frame->KindGroup().ConcatenateRadio()->ProcessWindowEvent(radio);
    frame->SwitchesGroup().OutputSpecText()->SetValue("joined.mp4");
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    frame->Execution().HideConsoleCheck()->SetValue(true);
    frame->Execution().NotifyEachCheck()->SetValue(false);
    TempDir out;
    SetOutputFolder(out.path());

    Press(wxID_OK);
    const std::string joined = out / "joined.mp4";
    ASSERT_TRUE(WaitFor([&] { return ProbeDuration(joined) > 7.7; }, 60000)) << ProbeDuration(joined);
    const ProgramResult keys = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v", "-skip_frame",
                                           "nokey", "-show_entries", "frame=pts_time", "-of", "csv=p=0", joined});
    ASSERT_EQ(keys.exitCode, 0) << keys.output;
    std::vector<int> tenths;
    std::istringstream lines(keys.output);
    lines.imbue(std::locale::classic());
    for (double seconds; lines >> seconds;)
        tenths.push_back(static_cast<int>(seconds * 10 + 0.5));
    std::vector<int> expected;
    for (int i = 1, sum = 0; i <= 12; sum += i, ++i)
        expected.push_back(sum);
    EXPECT_EQ(tenths, expected) << keys.output;

    // The saved concatenation list names them in the same order.
    TempDir scripts;
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(scripts / "join.sh")));
    std::string list;
    for (const std::string& part : parts)
        list += "file '" + part + "'\n";
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile.txt"), list);
}

TEST_F(InputList, AddAddsRemoveRemovesCancelKeeps)
{
    ReadyExceptInputs();
    const std::string b = File("b.mp4"), a = File("a.mp4");
    Folder("elsewhere");
    const std::string c = File("elsewhere/c 10.mp4"), c2 = File("elsewhere/c 9.mp4");
    wxArrayString picks;
    picks.push_back(W(b));
    picks.push_back(W(a));
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(picks));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, b}));

    // Add... adds files from another folder to the list, leaves out one
    // already listed, and opens where the list's files came from.
    wxArrayString more;
    more.push_back(W(c));
    more.push_back(W(a));
    more.push_back(W(c2));
    wxTEST_DIALOG(Press(wxID_ADD), wxExpectModal<PickerFileDialog>(more).Inspect([&](PickerFileDialog* dlg) {
        EXPECT_EQ(dlg->GetDirectory(), W(tmp.path()));
        EXPECT_EQ(dlg->GetWindowStyle() & wxFD_MULTIPLE, wxFD_MULTIPLE);
    }));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, b, tmp / "elsewhere/c 9.mp4", c}));
    ExpectListShowsInputs();
    EXPECT_EQ(GroupLabel(), "Input Files: 4 files");
    EXPECT_EQ(frame->OutputFolder().Folder(), W(tmp.path()));

    // Cancelling Add... or Browse... leaves the list alone.
    wxTEST_DIALOG(Press(wxID_ADD), wxExpectModal<PickerFileDialog>(wxID_CANCEL));
    wxTEST_DIALOG(Press(ID_BROWSE_IN), wxExpectModal<PickerFileDialog>(wxID_CANCEL));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, b, c2, c}));
    EXPECT_EQ(GroupLabel(), "Input Files: 4 files");

    // Delete and Backspace, typed into the list, remove the selected entries.
    InputFileList* list = frame->InputFiles().InputFilesList();
    frame->Raise();
    list->SetFocus();
    PumpEvents(100);
    list->SetSelection(1);
    list->SetSelection(3);
    wxUIActionSimulator sim;
    sim.Char(WXK_DELETE);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files().size() == 2; }));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, c2}));
    ExpectListShowsInputs();
    EXPECT_EQ(GroupLabel(), "Input Files: 2 files (1 selected)");
    // The entry that took the first removed one's place is selected next.
    EXPECT_EQ(list->SelectedIndices(), wxArrayInt(1, 1));
    sim.Char(WXK_BACK);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files().size() == 1; }));
    EXPECT_EQ(Inputs(), std::vector<std::string>{a});
    EXPECT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());

    // "Remove all" from the list's menu empties it; Execute can no longer run.
    wxCommandEvent removeAll(wxEVT_MENU, wxID_CLEAR);
    removeAll.SetEventObject(list);
    list->ProcessWindowEvent(removeAll);
    EXPECT_TRUE(frame->InputFiles().Files().empty());
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(GroupLabel(), "Input Files:");
    EXPECT_FALSE(frame->Execution().ExecuteButton()->IsEnabled());
}

TEST_F(InputList, EntriesKeepTheNameInViewAndShowTheFullPath)
{
    // A folder far too long for the list.
    std::string folder = tmp.path();
    for (int i = 0; i < 8; ++i)
    {
        folder += "/a rather long folder name " + std::to_string(i);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    }
    const std::string longPath = folder + "/Deep Clip.mp4";
    WriteFile(longPath, "x");
    const std::string shortPath = File("z.mp4");
    EXPECT_TRUE(Drop({longPath, shortPath}));

    InputFileList* list = frame->InputFiles().InputFilesList();
    ASSERT_EQ(list->GetCount(), 2u);
    // Name and folder in columns of their own; the cells hold them whole and
    // GTK shortens them to their column as it draws: a name at its end, a
    // folder in its middle, keeping its start and its end.
    EXPECT_EQ(list->CellText(1, InputFileList::NameColumn), "z.mp4");
    EXPECT_EQ(list->CellText(1, InputFileList::FolderColumn), W(tmp.path()));
    EXPECT_EQ(list->CellText(0, InputFileList::NameColumn), "Deep Clip.mp4");
    EXPECT_EQ(list->CellText(0, InputFileList::FolderColumn), W(folder));
    EXPECT_EQ(list->GetColumn(InputFileList::NameColumn)->GetRenderer()->GetEllipsizeMode(), wxELLIPSIZE_END);
    EXPECT_EQ(list->GetColumn(InputFileList::FolderColumn)->GetRenderer()->GetEllipsizeMode(),
              wxELLIPSIZE_MIDDLE);

    // Hovering an entry shows its full path, selecting it shows the path in
    // the status bar.
    frame->Raise();
    PumpEvents(100);
    const wxRect rows = list->GetScreenRect();
    wxPoint onFirst;
    for (int y = 2; y < rows.height; ++y)
        if (list->HitRow(wxPoint(20, y)) == 0)
        {
            onFirst = rows.GetTopLeft() + wxPoint(20, y + 3);
            break;
        }
    ASSERT_NE(onFirst, wxPoint());
    wxUIActionSimulator sim;
    sim.MouseMove(onFirst);
    ASSERT_TRUE(WaitFor([&] { return list->GetToolTipText() == W(longPath); })) << list->GetToolTipText();
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return StatusText() == W(longPath); })) << StatusText();
}

// The list's own menu, opened with the right mouse button and used with the
// keyboard as a user would: it acts on the entry clicked.
TEST_F(InputList, ContextMenuRemovesTheEntryClicked)
{
    const std::string a = File("a.mp4"), b = File("b.mp4"), c = File("c.mp4");
    EXPECT_TRUE(Drop({a, b, c}));
    InputFileList* list = frame->InputFiles().InputFilesList();
    list->SetSelection(0);
    frame->Raise();
    PumpEvents(100);

    std::vector<std::pair<wxString, bool>> items;
    wxTimer choose;
    wxUIActionSimulator sim;
    // The menu runs a loop of its own: the keys are typed from a timer.
    choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        sim.Char(WXK_DOWN);
        sim.Char(WXK_DOWN);
        sim.Char(WXK_RETURN);
    });
    list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& opened) {
        if (opened.GetMenu() && items.empty())
        {
            for (wxMenuItem* item : opened.GetMenu()->GetMenuItems())
                items.emplace_back(item->GetItemLabelText(), item->IsEnabled());
            choose.StartOnce(300);
        }
        opened.Skip();
    });

    // Right click on b, which was not selected.
    const wxRect rows = list->GetScreenRect();
    wxPoint onB;
    for (int y = 2; y < rows.height; ++y)
        if (list->HitRow(wxPoint(20, y)) == 1)
        {
            onB = rows.GetTopLeft() + wxPoint(20, y + 3);
            break;
        }
    ASSERT_NE(onB, wxPoint());
    sim.MouseMove(onB);
    PumpEvents(100);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files().size() == 2; }, 10000));

    // Open output waits for a job that made one; b is in the middle, so
    // it can move either way.
    const std::vector<std::pair<wxString, bool>> expected = {
        {"Add...", true},        {"", true},          {"Remove", true},         {"Remove all", true},
        {"", true},              {"Open output", false}, {"Show in folder", true}, {"", true},
        {"Move up", true},       {"Move down", true},  {"Sort by name", true}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, c}));
    EXPECT_EQ(GroupLabel(), "Input Files: 2 files (1 selected)");
}

// Real drags and drops from another program through the X server: a
// separate process offers files as a file manager does (text/uri-list) and
// xdotool moves the mouse from it onto the window.
class RealDrag : public InputList
{
protected:
    // Drags `names` from a new drag-source window onto the screen point `to`
    // and waits for the source to end; returns what the source reported.
    std::string DragOnto(const std::vector<std::string>& names, const wxPoint& to)
    {
        TempDir out;
        const std::string report = out / "result";
        std::vector<const char*> argv = {"/bin/sh", "-c", "\"$0\" \"$@\" >\"$REPORT\"", QUORVID_DRAG_SOURCE};
        for (const std::string& name : names)
            argv.push_back(name.c_str());
        argv.push_back(nullptr);
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["REPORT"] = W(report);
        const long pid = wxExecute(const_cast<char**>(argv.data()), wxEXEC_ASYNC, nullptr, &env);
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return "";
        const auto sourceShown = [] {
            return !RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^Quorvid test drag source$"})
                        .output.empty();
        };
        EXPECT_TRUE(WaitFor(sourceShown, 15000));
        PumpEvents(300);

        // Press on the source, move in small steps to the target, let go.
        const wxPoint from(100, 100);
        const auto xdotool = [](const std::vector<std::string>& args) {
            std::vector<std::string> command = {"xdotool"};
            command.insert(command.end(), args.begin(), args.end());
            EXPECT_EQ(RunProgram(command).exitCode, 0);
            PumpEvents(30);
        };
        xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y)});
        xdotool({"mousedown", "1"});
        const int steps = 30;
        for (int i = 1; i <= steps; ++i)
            xdotool({"mousemove", std::to_string(from.x + (to.x - from.x) * i / steps),
                     std::to_string(from.y + (to.y - from.y) * i / steps)});
        PumpEvents(300);
        xdotool({"mouseup", "1"});
        if (!WaitFor([&] { return !sourceShown(); }, 15000))
        {
            ADD_FAILURE() << "the drag source did not end";
            wxKill(pid, wxSIGKILL);
        }
        PumpEvents(100);
        std::string result = ReadFile(report);
        while (!result.empty() && result.back() == '\n')
            result.pop_back();
        return result;
    }
    static wxPoint Centre(wxWindow* window)
    {
        const wxRect rect = window->GetScreenRect();
        return rect.GetTopLeft() + wxPoint(rect.width / 2, rect.height / 2);
    }
};

// A folder dropped onto the list, then a file onto the status bar.
TEST_F(RealDrag, FromAnotherProgramOntoTheListAndTheStatusBar)
{
    const std::vector<std::string> parts = Parts("dragged");
    const std::string loose = File("odd name 50%.mp4");
    frame->Raise();
    PumpEvents(200);

    EXPECT_EQ(DragOnto({tmp / "dragged"}, Centre(frame->InputFiles().InputFilesList())), "copy");
    EXPECT_EQ(Inputs(), parts);
    ExpectListShowsInputs();
    EXPECT_EQ(GroupLabel(), "Input Files: 12 files");

    EXPECT_EQ(DragOnto({loose}, Centre(frame->GetStatusBar())), "copy");
    std::vector<std::string> expected = parts;
    expected.push_back(loose);
    EXPECT_EQ(Inputs(), expected);
    ExpectListShowsInputs();

    // A name that is not UTF-8 arrives as the bytes it is on disk.
    const std::string latin1 = File("z caf\xE9.mp4");
    EXPECT_EQ(DragOnto({latin1}, Centre(frame->InputFiles().InputFilesList())), "copy");
    ASSERT_EQ(frame->InputFiles().Files().size(), expected.size() + 1);
    EXPECT_EQ(std::string(frame->InputFiles().Files().Last().fn_str()), latin1);
}

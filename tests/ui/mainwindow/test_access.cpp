// The main window fits the screen, works from the keyboard and tells a
// screen reader what each control is. Run twice: on a 1366 x 700 work area
// at 100 % and on 1920 x 1080 at GDK_SCALE=2 (see tests/CMakeLists.txt).
#include "ui/widgets/accessibility.h"
#include "engine/ffmpeg/ffmpeglocator.h"
#include "ui/widgets/inputlist.h"
#include "tests/ui/jobtest.h"
#include "tests/support/pickerexpect.h"
#include "tests/support/atspiread.h"

#include <wx/aboutdlg.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

namespace
{
// Every window under `parent`, depth first.
void Descendants(wxWindow* parent, std::vector<wxWindow*>& all)
{
    for (wxWindow* child : parent->GetChildren())
    {
        all.push_back(child);
        Descendants(child, all);
    }
}

// Whether `w` only holds controls: the scrolled panel, one of the panels
// it is made of, or a group box.
bool HoldsControls(MainFrame* frame, const wxWindow* w)
{
    return w == frame->SettingsArea() || dynamic_cast<const wxStaticBox*>(w) ||
           (dynamic_cast<const wxPanel*>(w) && w->GetParent() == frame->SettingsArea());
}

// The controls a user works with (not group boxes or the panels).
std::vector<wxWindow*> Controls(MainFrame* frame)
{
    std::vector<wxWindow*> all, controls;
    Descendants(frame->SettingsArea(), all);
    for (wxWindow* w : all)
        if (!HoldsControls(frame, w) && w->IsShown() && w->GetParent() && HoldsControls(frame, w->GetParent()))
            controls.push_back(w);
    return controls;
}

std::string Expected()
{
    wxString value;
    wxGetEnv("QUORVID_EXPECT_LAYOUT", &value);
    return value.utf8_string();
}

class Access : public ExecuteTest
{
};
} // namespace

TEST_F(Access, FitsTheWorkAreaOrScrollsToEveryControl)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect window = frame->GetRect();
    SCOPED_TRACE(wxString::Format("work area %dx%d, window %dx%d", area.width, area.height, window.width,
                                  window.height).utf8_string());
    EXPECT_TRUE(area.Contains(window));
    auto* scroller = dynamic_cast<wxScrolledWindow*>(frame->SettingsArea());
    ASSERT_NE(scroller, nullptr);
    const bool resizable = frame->HasFlag(wxRESIZE_BORDER);
    EXPECT_EQ(IsWindowResizable(frame), resizable);

    if (Expected() == "fixed")
    {
        // At its natural size on a 1366 x 768 screen's ~700 usable pixels,
        // and free to grow from there.
        EXPECT_TRUE(resizable);
        EXPECT_TRUE(frame->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_LE(window.height, 700);
        // Room left for a title bar of 40 pixels.
        EXPECT_LE(window.height + 40, area.height);
    }
    else if (Expected() == "scroll")
    {
        EXPECT_TRUE(resizable);
    }
    else
    {
        FAIL() << "QUORVID_EXPECT_LAYOUT is not set";
    }

    // Every control shows whole, at once or after scrolling to it.
    for (wxWindow* control : Controls(frame))
    {
        SCOPED_TRACE(control->GetName().utf8_string() + " " + control->GetLabel().utf8_string());
        const wxRect inPanel(frame->SettingsArea()->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        int unitX = 0, unitY = 0;
        scroller->GetScrollPixelsPerUnit(&unitX, &unitY);
        if (unitY > 0)
        {
            int viewX = 0, viewY = 0;
            scroller->GetViewStart(&viewX, &viewY);
            const int top = inPanel.y + viewY * unitY;
            scroller->Scroll(0, std::max(0, top - 10) / unitY);
            PumpEvents(20);
        }
        const wxRect now(frame->SettingsArea()->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        EXPECT_TRUE(wxRect(frame->SettingsArea()->GetClientSize()).Contains(now))
            << "at " << now.x << "," << now.y << " size " << now.width << "x" << now.height << " in "
            << frame->SettingsArea()->GetClientSize().x << "x" << frame->SettingsArea()->GetClientSize().y;
        // Shown on the screen, not beyond its edge.
        EXPECT_TRUE(area.Contains(wxRect(control->GetScreenPosition(), control->GetSize())));
        // Its label is not cut: a control is at least as large as it asks to be
        // (the switches box asks for less than its longest preset on purpose).
        EXPECT_GE(control->GetSize().x, control->GetEffectiveMinSize().x);
        EXPECT_GE(control->GetSize().y, control->GetEffectiveMinSize().y);
        if (control != frame->SwitchesGroup().SwitchesCombo())
        {
            EXPECT_GE(control->GetSize().x, control->GetBestSize().x);
        }
    }

    if (resizable)
    {
        // A wider window gives the list and the folder field the room.
        const int before = frame->OutputFolder().OutputFolderText()->GetSize().x;
        const int listBefore = frame->InputFiles().InputFilesList()->GetSize().x;
        frame->SetSize(frame->GetSize().x + 200, frame->GetSize().y);
        PumpEvents(50);
        EXPECT_GE(frame->OutputFolder().OutputFolderText()->GetSize().x, before + 150);
        EXPECT_GE(frame->InputFiles().InputFilesList()->GetSize().x, listBefore + 150);
    }
}

TEST_F(Access, OutputLabelReadsWholeInEveryJobKind)
{
    for (wxRadioButton* kind : {frame->KindGroup().ConcatenateRadio(), frame->KindGroup().SegmentRadio(), frame->KindGroup().IndividualRadio(),
                                frame->KindGroup().ConcatenateRadio()})
    {
        ChooseKind(kind);
        PumpEvents(20);
        wxStaticText* label = frame->SwitchesGroup().OutputSpecLabel();
        SCOPED_TRACE(label->GetLabelText().utf8_string());
        const wxSize needed = label->GetTextExtent(label->GetLabelText());
        EXPECT_GE(label->GetSize().x, needed.x);
        // The field starts after the whole label.
        EXPECT_GE(frame->SwitchesGroup().OutputSpecText()->GetPosition().x, label->GetPosition().x + needed.x);
    }
}

TEST_F(Access, EveryLabelHasItsOwnMnemonic)
{
    std::map<wxUniChar, std::string> used;
    auto take = [&used](const wxString& label) {
        SCOPED_TRACE(label.utf8_string());
        const wxString plain = wxControl::EscapeMnemonics(wxControl::RemoveMnemonics(label));
        // Exactly one '&' that is not a doubled "&&".
        int marks = 0;
        wxUniChar key;
        for (size_t i = 0; i < label.length(); ++i)
        {
            if (label[i] != '&')
                continue;
            if (i + 1 < label.length() && label[i + 1] == '&')
            {
                ++i;
                continue;
            }
            ++marks;
            if (i + 1 < label.length())
                key = wxString(label[i + 1]).Lower()[0];
        }
        EXPECT_EQ(marks, 1);
        if (marks == 1)
        {
            EXPECT_EQ(used.count(key), 0u) << "'" << wxString(key) << "' also used by " << used[key];
            used[key] = label.utf8_string();
        }
        (void)plain;
    };
    for (wxWindow* control : Controls(frame))
    {
        if (dynamic_cast<wxTextCtrl*>(control) || dynamic_cast<wxComboBox*>(control) ||
            dynamic_cast<wxListBox*>(control) || dynamic_cast<wxDataViewCtrl*>(control) ||
            dynamic_cast<wxSpinCtrl*>(control) || dynamic_cast<wxChoice*>(control))
            continue;  // labelled by a text or a group instead
        if (control == frame->Execution().ParallelUnitLabel())
            continue;  // the end of "Run up to N files at once", whose key is on its start
        if (control == frame->Execution().WhyNotReadyText())
            continue;  // a sentence about Execute, no label of a control
        // The window has more buttons than the alphabet has letters to spare:
        // these few have other keys (Alt+Up and Alt+Down move rows; Run
        // failed again is also in the list's menu) or sit one Tab from a
        // control that has one (Delete this preset, after Save as preset).
        // Every letter of the two check options' labels is another
        // control's key.
        if (control == frame->InputFiles().MoveUpButton() || control == frame->InputFiles().MoveDownButton() ||
            control == frame->Execution().RunFailedButton() || control == frame->SwitchesGroup().DeletePresetButton() ||
            control == frame->Execution().CheckFullyCheck() || control == frame->Execution().TrashInputsCheck())
        {
            EXPECT_EQ(control->GetLabel().Find('&'), wxNOT_FOUND) << control->GetLabel();
            continue;
        }
        take(control->GetLabel());
    }
    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        take(menus->GetMenuLabel(i));
    // Both labels of the output field carry the same key.
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    EXPECT_EQ(frame->SwitchesGroup().OutputSpecLabel()->GetLabel(), "&Output File Name && Extension:");
    ChooseKind(frame->KindGroup().IndividualRadio());
    EXPECT_EQ(frame->SwitchesGroup().OutputSpecLabel()->GetLabel(), "&Output Suffix && Extension:");
}

TEST_F(Access, CtrlQQuitsAndEnterInAFieldNeverRuns)
{
    const std::string input = tmp / "clip.mp4";
    WriteFile(input, "x");
    Settings("_x.mkv", "-c copy");
    SetInputs({input});
    SetOutputFolder(tmp.path());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(frame->Execution().ExecuteButton()->IsEnabled());
    int runs = 0;
    frame->Bind(wxEVT_BUTTON, [&runs](wxCommandEvent&) { ++runs; }, wxID_OK);

    wxUIActionSimulator sim;
    frame->Raise();
    for (wxWindow* field : std::initializer_list<wxWindow*>{frame->SwitchesGroup().OutputSpecText(), frame->SwitchesGroup().SwitchesCombo()})
    {
        field->SetFocus();
        PumpEvents(100);
        sim.Char(WXK_RETURN);
        PumpEvents(200);
    }
    ChooseKind(frame->KindGroup().SegmentRadio());
    frame->KindGroup().StartTimeText()->SetFocus();
    PumpEvents(100);
    sim.Char(WXK_RETURN);
    PumpEvents(200);
    EXPECT_EQ(runs, 0);

    // A label's mnemonic moves the focus to its own field.
    const std::pair<char, wxWindow*> mnemonics[] = {
        {'s', frame->KindGroup().StartTimeText()}, {'e', frame->KindGroup().EndTimeText()},
        {'o', frame->SwitchesGroup().OutputSpecText()}, {'l', frame->SwitchesGroup().SwitchesCombo()}};
    for (const auto& m : mnemonics)
    {
        frame->Execution().QuitButton()->SetFocus();
        PumpEvents(50);
        sim.Char(m.first, wxMOD_ALT);
        PumpEvents(150);
        wxWindow* focus = wxWindow::FindFocus();
        EXPECT_TRUE(focus == m.second || (focus && focus->GetParent() == m.second)) << "Alt+" << m.first;
    }

    frame->SwitchesGroup().SwitchesCombo()->SetFocus();
    PumpEvents(100);
    sim.Char('q', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([this] { return wxTopLevelWindows.Find(frame) == nullptr; }, 3000));
    frame = nullptr;  // closed by the key
}

// The desktop's program for web pages, as both GTK and xdg-open find it:
// the default for text/html in the session's own configuration is a
// desktop entry of the test's, which writes down what it was asked to open.
// (A browser installed on the machine would otherwise take the page.)
class PageReader
{
public:
    explicit PageReader(const TempDir& tmp) : m_record(tmp / "pages-opened")
    {
        // The folders GLib reads when the session gives them, as
        // tests/support/gui-session.sh does; never the user's own.
        const char* configHome = getenv("XDG_CONFIG_HOME");
        const char* dataHome = getenv("XDG_DATA_HOME");
        const char* home = getenv("HOME");
        const std::string config = configHome ? configHome : "", data = dataHome ? dataHome : "";
        m_private = !config.empty() && !data.empty() && config[0] == '/' && data[0] == '/' &&
                    (!home || (config.rfind(home, 0) != 0 && data.rfind(home, 0) != 0));
        if (!m_private)
            return;
        const std::string recorder = tmp / "page-reader.sh";
        WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + m_record + "'\n");
        chmod(recorder.c_str(), 0755);
        mkdir(config.c_str(), 0700);
        mkdir(data.c_str(), 0700);
        mkdir((data + "/applications").c_str(), 0700);
        m_entry = data + "/applications/quorvid-page-reader.desktop";
        WriteFile(m_entry, "[Desktop Entry]\nType=Application\nName=Page reader\nExec=" + recorder +
                               " %f\nMimeType=text/html;\n");
        m_defaults = config + "/mimeapps.list";
        WriteFile(m_defaults, "[Default Applications]\ntext/html=quorvid-page-reader.desktop\n");
    }
    ~PageReader()
    {
        if (!m_entry.empty())
            unlink(m_entry.c_str());
        if (!m_defaults.empty())
            unlink(m_defaults.c_str());
    }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // False where the session has no configuration of its own to set it in.
    bool IsPrivate() const { return m_private; }
    std::string Opened() const { return FileExists(m_record) ? ReadFile(m_record) : std::string(); }

private:
    std::string m_record, m_entry, m_defaults;
    bool m_private = false;
};

// The window looks for ffmpeg's manual beside the first ffmpeg on PATH when
// it opens. Here that ffmpeg is the real one, linked into a folder of the
// test's own, with Debian's manual beside it or without: the machine's own
// manual plays no part.
TEST_F(Access, F1OpensTheManualOnlyWhenThereIsOne)
{
    const PageReader reader(tmp);
    ASSERT_TRUE(reader.IsPrivate()) << "the session has no configuration folders of its own";
    const wxString realPath = wxGetenv("PATH");
    const std::string ffmpeg = U(FindExecutableOnPath("ffmpeg", realPath));
    ASSERT_FALSE(ffmpeg.empty());
    wxUIActionSimulator sim;
    for (const bool installed : {true, false})
    {
        SCOPED_TRACE(installed ? "with the manual" : "without it");
        const std::string prefix = tmp / (installed ? "with" : "without");
        MakeFolder(prefix);
        MakeFolder(prefix + "/bin");
        ASSERT_EQ(symlink(ffmpeg.c_str(), (prefix + "/bin/ffmpeg").c_str()), 0);
        const std::string manual = prefix + "/share/doc/ffmpeg/manual/ffmpeg-all.html";
        if (installed)
        {
            for (const char* folder : {"/share", "/share/doc", "/share/doc/ffmpeg", "/share/doc/ffmpeg/manual"})
                MakeFolder(prefix + folder);
            WriteFile(manual, "<html><title>ffmpeg Documentation</title></html>");
        }
        const std::string before = reader.Opened();
        {
            const ScopedPath path(prefix + "/bin:" + U(realPath));
            frame->Destroy();
            PumpEvents();
            frame = new MainFrame;
            wxTheApp->SetTopWindow(frame);
            frame->Show(true);
            PumpEvents();
        }
        EXPECT_EQ(frame->Execution().HelpButton()->IsEnabled(), installed);
        // The tooltip says which package gives the manual, also while there is none.
        ASSERT_NE(frame->Execution().HelpButton()->GetToolTip(), nullptr);
        EXPECT_EQ(U(frame->Execution().HelpButton()->GetToolTip()->GetTip()),
                  installed ? "Open ffmpeg's manual, which the ffmpeg-doc package installs"
                            : "ffmpeg's manual is not installed: install the ffmpeg-doc package to read it here");
        frame->Raise();
        frame->SwitchesGroup().OutputSpecText()->SetFocus();
        PumpEvents(100);
        sim.Char(WXK_F1);
        WaitFor([&] { return reader.Opened() != before; }, installed ? 10000 : 1000);
        EXPECT_EQ(reader.Opened(), before + (installed ? manual + "\n" : std::string()));
    }
}

TEST_F(Access, FocusComesBackAfterAJobAndAfterTheAboutBox)
{
    const std::string input = tmp / "clip.mp4";
    MakeClip(input, 1.0);
    Settings("_cut.mp4", "-c copy");
    SetInputs({input});
    SetOutputFolder(tmp.path());
    SetSegment("00:00:02", "00:00:01");  // fails at once, inside the job
    frame->Raise();
    frame->SwitchesGroup().SwitchesCombo()->SetFocus();
    PumpEvents(100);
    ASSERT_TRUE(frame->SwitchesGroup().SwitchesCombo()->HasFocus() || wxWindow::FindFocus() == frame->SwitchesGroup().SwitchesCombo());
    Press(wxID_OK);
    PumpEvents(100);
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_TRUE(focus == frame->SwitchesGroup().SwitchesCombo() || (focus && focus->GetParent() == frame->SwitchesGroup().SwitchesCombo()));

    frame->KindGroup().StartTimeText()->SetFocus();
    PumpEvents(100);
    {
        AllowRealModal allow([](wxDialog*) { return true; });
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(w))
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_OK);
        });
        closer.Start(300);
        wxCommandEvent about(wxEVT_MENU, ID_ABOUT);
        frame->ProcessWindowEvent(about);
    }
    PumpEvents(100);
    EXPECT_EQ(wxWindow::FindFocus(), frame->KindGroup().StartTimeText());
}

TEST_F(Access, ScreenReaderHearsEveryControlByName)
{
    wxLogStatus(frame, "Ready for a test");
    PumpEvents(50);
    const AtspiView view = ReadOverAtspi();
    ASSERT_FALSE(view.objects.empty()) << view.raw;

    // Named controls, as a screen reader announces them.
    const std::pair<const char*, const char*> named[] = {
        {"push button", "Browse input files"},
        {"push button", "Browse output folder"},
        {"push button", "Use current Input folder"},
        {"check box", "Keep input file 'last modified' date and time"},
        {"push button", "Add input files"},
        {"table", "Input Files"},
        {"text", "Output Folder"},
        {"text", "Input Start Time"},
        {"text", "Input End Time"},
        {"text", "Output Suffix & Extension"},
        {"combo box", "Command Line Switches"},
        {"check box", "Hide ffmpeg console windows"},
        {"check box", "Notify after each output file is completed."},
        {"combo box", "When done"},
        {"push button", "Create Batch File"},
        {"push button", "Execute"},
        {"push button", "Quit"},
        {"push button", "ffmpeg Help"},
        {"status bar", "Ready for a test"},
    };
    for (const auto& n : named)
        EXPECT_EQ(view.Find(n.first, n.second).size(), 1u) << n.first << " \"" << n.second << "\"\n";

    // The start field is read as the start field, with its label linked.
    const auto start = view.Find("text", "Input Start Time");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]->labelledBy, "Input Start Time\n(HH:MM:SS.SSS)");
    EXPECT_EQ(start[0]->description, "HH:MM:SS.SSS");
    const auto end = view.Find("text", "Input End Time");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]->labelledBy, "Input End Time\n(HH:MM:SS.SSS)");

    // No push button without a name; no two with the same one.
    std::set<std::string> buttons;
    for (const Accessible* b : view.Find("push button"))
    {
        EXPECT_FALSE(b->name.empty());
        EXPECT_TRUE(buttons.insert(b->name).second) << b->name;
    }
    // Each group is labelled by its own title.
    for (const char* group : {"Input Files:", "Output Folder:", "Process Type:", "Specifications:", "Execution:"})
    {
        const auto panels = view.Find("panel", group);
        ASSERT_EQ(panels.size(), 1u) << group;
        EXPECT_EQ(panels[0]->labelledBy, group);
    }
}

TEST_F(Access, TextSetByAScreenReaderEnablesExecuteAtOnce)
{
    const std::string input = tmp / "clip.mp4";
    WriteFile(input, "x");
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    SetInputs({input});
    SetOutputFolder(tmp.path());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_FALSE(frame->Execution().ExecuteButton()->IsEnabled());  // the output name is missing
    PumpEvents(50);

    const AtspiView view = ReadOverAtspi("Output Suffix & Extension=_x.mkv");
    EXPECT_EQ(frame->SwitchesGroup().OutputSpecText()->GetValue(), "_x.mkv") << view.raw;
    EXPECT_GE(view.executeEnabledAfterMs, 0) << "Execute stayed disabled";
    EXPECT_LT(view.executeEnabledAfterMs, 500);
}

TEST(AccessStartup, StatusBarSaysWhenFfmpegIsNotOnPath)
{
    TempDir empty;
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);
    wxSetEnv("PATH", wxString::FromUTF8(empty.path()));
    MainFrame* without = new MainFrame;
    wxSetEnv("PATH", savedPath);
    EXPECT_EQ(without->GetStatusBar()->GetStatusText(),
              "ffmpeg was not found on PATH. Install it with: sudo apt install ffmpeg");
    without->Destroy();

    MainFrame* with = new MainFrame;
    EXPECT_EQ(with->GetStatusBar()->GetStatusText(), "");
    with->Destroy();
    PumpEvents();
}

TEST_F(Access, PickersSpeakLinux)
{
    wxCommandEvent event;
    wxString wildcard, title;
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(wxID_CANCEL).Inspect(
                                                [&](PickerFileDialog* dlg) { wildcard = dlg->GetWildcard(); }));
    EXPECT_EQ(wildcard, "All Files (*)|*");
    wxTEST_DIALOG(frame->OnBrowseOut(event), wxExpectModal<PickerDirDialog>(wxID_CANCEL).Inspect(
                                                 [&](PickerDirDialog* dlg) { title = dlg->GetMessage(); }));
    EXPECT_EQ(title, "Choose Output Folder...");
}

// The splash runs an event loop before the window is first shown; an
// update then copies the controls into the settings, which must not lose
// a setting the controls did not show yet.
TEST(AccessStartup, SettingsSurviveAnUpdateBeforeTheFirstShowing)
{
    MainFrame* frame = new MainFrame;
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxCommandEvent text(wxEVT_TEXT, frame->SwitchesGroup().OutputSpecText()->GetId());
    text.SetEventObject(frame->SwitchesGroup().OutputSpecText());
    frame->SwitchesGroup().OutputSpecText()->ProcessWindowEvent(text);
    frame->Show();
    PumpEvents(50);
    EXPECT_TRUE(frame->OutputFolder().KeepFileTime());
    EXPECT_TRUE(frame->OutputFolder().KeepFileTimeCheck()->GetValue());
    EXPECT_TRUE(frame->Execution().NotifyEachCheck()->GetValue());
    EXPECT_FALSE(frame->Execution().HideConsoleCheck()->GetValue());
    frame->Destroy();
    PumpEvents();
}

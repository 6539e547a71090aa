// The main window: its controls, interface state and the browse handlers.
#include "ui/app/aboutdialog.h"
#include "engine/settings/presets.h"
#include "ui/widgets/inputlist.h"
#include "tests/support/guiharness.h"
#include "tests/support/pickerexpect.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notifmsg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>
#include <sys/stat.h>

namespace
{
// Runs a live main window through user actions and checks what its panels then show. The tests
// reach the controls through `frame`, either calling a handler directly with the shared blank
// `event` or sending a made-up command or key. Modal dialogs are answered by expectations
// registered for a single call, so no test waits for a person. Enabled states follow update-UI
// handlers, so a test that changes fields must call UpdateUI before it reads them. The help-button
// test stands apart from the fixture, because the PATH has to be set before a window is built.
class MainWindow : public FrameTest
{
protected:
    // SetValue changes the radio without sending an event, so the event is delivered by hand. The
    // value is set first so that a handler reading the buttons sees the new choice.
    void SendRadio(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
    // Runs the update-UI handlers of the frame and its children now instead of at the next idle
    // moment, so IsEnabled can be checked straight after a change.
    void UpdateUI() { frame->UpdateWindowUI(wxUPDATE_UI_RECURSE); }
    wxString GroupLabel() const { return frame->InputFiles().Group()->GetLabel(); }
    std::string MakeFile(const std::string& name)
    {
        // The content is not a media clip: the tests of this fixture list such files but never
        // convert them.
        WriteFile(tmp / name, "x");
        return tmp / name;
    }
    // Carries no type, id or source, so it only suits handlers that are called directly, such as
    // OnBrowseIn.
    wxCommandEvent event;
};

// OnInvoked runs in place of the modal loop, and the value it returns becomes the result of
// ShowModal.
struct ExpectAboutDialog : wxExpectModalBase<AboutDialog, ExpectAboutDialog>
{
    // Mutable because OnInvoked is const. The test reads it from its own named object once the
    // dialog call has returned.
    mutable wxString title;
    int OnInvoked(AboutDialog* dialog) const override
    {
        title = dialog->GetTitle();
        return wxID_OK;
    }
};
}

TEST_F(MainWindow, StartsAsDescribed)
{
    EXPECT_EQ(frame->GetTitle(), "Quorvid");
    const long style = frame->GetWindowStyleFlag();
    // It can be resized and maximised, never below what its controls need.
    EXPECT_TRUE(style & wxRESIZE_BORDER);
    EXPECT_TRUE(style & wxMAXIMIZE_BOX);
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    EXPECT_GE(frame->GetSize().x, 500);
    EXPECT_GE(frame->GetMinWidth(), 500);

    EXPECT_TRUE(frame->KindGroup().IndividualRadio()->GetValue());
    EXPECT_EQ(frame->KindGroup().Kind(), Individual);
    // The list type is spelled out because labels and text fields are different classes, from
    // which a braced list cannot deduce a common pointer type.
    for (wxWindow* w : std::initializer_list<wxWindow*>{frame->KindGroup().StartTimeLabel(), frame->KindGroup().EndTimeLabel(),
                                                        frame->KindGroup().StartTimeText(), frame->KindGroup().EndTimeText()})
        EXPECT_FALSE(w->IsEnabled());
    // GetLabelText drops mnemonic markers and reads a doubled ampersand as one, so this compares
    // the text as the user sees it.
    EXPECT_EQ(frame->SwitchesGroup().OutputSpecLabel()->GetLabelText(), "Output Suffix & Extension:");
    EXPECT_EQ(frame->KindGroup().StartTimeLabel()->GetLabelText(), "Input Start Time\n(HH:MM:SS.SSS)");
    EXPECT_EQ(GroupLabel(), "Input Files:");
    EXPECT_TRUE(frame->OutputFolder().KeepFileTimeCheck()->GetValue());
    EXPECT_FALSE(frame->Execution().HideConsoleCheck()->GetValue());
    EXPECT_TRUE(frame->Execution().NotifyEachCheck()->GetValue());
    EXPECT_TRUE(frame->Execution().ExecuteButton()->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);

    // The presets are offered, none is chosen.
    EXPECT_EQ(frame->SwitchesGroup().SwitchesCombo()->GetValue(), "");
    const wxArrayString builtIns = BuiltInPresets();
    // Stops the test here if the combo is too short, since the loop below indexes it by the count
    // of built-ins. More entries than that are accepted.
    ASSERT_GE(frame->SwitchesGroup().SwitchesCombo()->GetCount(), builtIns.size());
    // Each shown with its name, then its switches.
    for (size_t i = 0; i < builtIns.size(); ++i)
        EXPECT_TRUE(frame->SwitchesGroup().SwitchesCombo()->GetString(i).EndsWith(wxString::FromUTF8(" \xE2\x80\x94 ") + builtIns[i]))
            << frame->SwitchesGroup().SwitchesCombo()->GetString(i);
}

TEST_F(MainWindow, ExecuteAndBatchEnableExactlyWhenAJobIsComplete)
{
    const std::string input = MakeFile("clip.mp4");
    struct Case
    {
        const char* missing;
        bool spec, switches, folder, inputs;
    };
    const Case cases[] = {
        {"output specification", false, true, true, true},
        {"switches", true, false, true, true},
        {"output folder", true, true, false, true},
        {"input files", true, true, true, false},
        {"nothing", true, true, true, true},
    };
    // All cases share one window, so each pass sets all four fields, the empty ones included;
    // otherwise a value from the previous case would carry over.
    for (const Case& c : cases)
    {
        frame->SwitchesGroup().OutputSpecText()->SetValue(c.spec ? "_x.mkv" : "");
        frame->SwitchesGroup().SwitchesCombo()->SetValue(c.switches ? "-c copy" : "");
        SetOutputFolder(c.folder ? tmp.path() : "");
        SetInputs(c.inputs ? std::vector<std::string>{input} : std::vector<std::string>{});
        UpdateUI();
        // For the "output folder" case this is true, true, false, true, hence false, and both
        // buttons must be off. Only the last case gives true.
        const bool complete = c.spec && c.switches && c.folder && c.inputs;
        EXPECT_EQ(frame->Execution().ExecuteButton()->IsEnabled(), complete) << "missing: " << c.missing;
        EXPECT_EQ(frame->Execution().BatchButton()->IsEnabled(), complete) << "missing: " << c.missing;
    }
}

TEST_F(MainWindow, ProcessTypeRelabelsAndEnablesTimesKeepingTexts)
{
    frame->SwitchesGroup().OutputSpecText()->SetValue("_cut.mp4");
    frame->KindGroup().StartTimeText()->SetValue("00:00:10");
    frame->KindGroup().EndTimeText()->SetValue("00:00:20");
    struct Step
    {
        wxRadioButton* radio;
        int type;
        const char* label;
        bool timesEnabled;
        // The field's text: a suffix for the per-file kinds, a join's name for a join.
        const char* output;
    };
    // The order matters, as each step starts from what the last one left. "_cut.mp4" was typed
    // under Individual and shows again under Segment; the first join shows nothing, "all.mp4" is
    // typed there, Individual brings "_cut.mp4" back, and the second join finds "all.mp4" again.
    const Step steps[] = {
        {frame->KindGroup().SegmentRadio(), Segment, "Output Suffix & Extension:", true, "_cut.mp4"},
        {frame->KindGroup().ConcatenateRadio(), Concatenate, "Output File Name & Extension:", false, ""},
        {frame->KindGroup().IndividualRadio(), Individual, "Output Suffix & Extension:", false, "_cut.mp4"},
        {frame->KindGroup().ConcatenateRadio(), Concatenate, "Output File Name & Extension:", false, "all.mp4"},
        {frame->KindGroup().SegmentRadio(), Segment, "Output Suffix & Extension:", true, "_cut.mp4"},
    };
    for (const Step& step : steps)
    {
        SendRadio(step.radio);
        // Read before the loop types a join name, or the first join could not be seen to start
        // empty.
        EXPECT_EQ(frame->SwitchesGroup().OutputSpecText()->GetValue(), step.output);
        // A join's name typed once stays the join's.
        if (step.type == Concatenate && frame->SwitchesGroup().OutputSpecText()->IsEmpty())
            frame->SwitchesGroup().OutputSpecText()->SetValue("all.mp4");
        EXPECT_EQ(frame->KindGroup().Kind(), step.type);
        EXPECT_EQ(frame->SwitchesGroup().OutputSpecLabel()->GetLabelText(), step.label);
        EXPECT_EQ(frame->KindGroup().StartTimeText()->IsEnabled(), step.timesEnabled);
        EXPECT_EQ(frame->KindGroup().EndTimeLabel()->IsEnabled(), step.timesEnabled);
        // The times must survive even the steps that disable their fields.
        EXPECT_EQ(frame->KindGroup().StartTimeText()->GetValue(), "00:00:10");
        EXPECT_EQ(frame->KindGroup().EndTimeText()->GetValue(), "00:00:20");
    }
}

TEST_F(MainWindow, BrowseInSortsListsAndCountsTheChosenFiles)
{
    // The names tell the orders apart: by byte value "C.mp4" would come before "a.mp4", while
    // ignoring case it comes last. They are also picked out of order, so an unsorted list fails.
    const std::string b = MakeFile("b.mp4"), a = MakeFile("a.mp4"), c = MakeFile("C.mp4");
    wxArrayString picks;
    for (const std::string& p : {b, a, c})
        picks.push_back(wxString::FromUTF8(p));

    // The expectation holds only for this one call and answers the picker with the three paths.
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(picks));

    // Natural order: letters without regard to case.
    ASSERT_EQ(frame->InputFiles().Files().size(), 3u);
    EXPECT_EQ(frame->InputFiles().Files()[0], wxString::FromUTF8(a));
    EXPECT_EQ(frame->InputFiles().Files()[1], wxString::FromUTF8(b));
    EXPECT_EQ(frame->InputFiles().Files()[2], wxString::FromUTF8(c));
    // The panel's own list and the visible control are checked separately, since a change could
    // update one and not the other.
    ASSERT_EQ(frame->InputFiles().InputFilesList()->GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(frame->InputFiles().InputFilesList()->PathAt(i), frame->InputFiles().Files()[i]);
    EXPECT_EQ(GroupLabel(), "Input Files: 3 files");
    // No output folder had been chosen, so the folder of the picked files is taken.
    EXPECT_EQ(frame->OutputFolder().Folder(), wxString::FromUTF8(tmp.path()));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), wxString::FromUTF8(tmp.path()));

    // Cancelling the next pick leaves the list as it was: the user cancelled.
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(wxID_CANCEL));
    EXPECT_EQ(frame->InputFiles().Files().size(), 3u);
    EXPECT_EQ(frame->InputFiles().InputFilesList()->GetCount(), 3u);
    EXPECT_EQ(GroupLabel(), "Input Files: 3 files");

    // A new pick replaces the list.
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(wxString::FromUTF8(b)));
    ASSERT_EQ(frame->InputFiles().Files().size(), 1u);
    EXPECT_EQ(frame->InputFiles().Files()[0], wxString::FromUTF8(b));
    EXPECT_EQ(frame->InputFiles().InputFilesList()->GetCount(), 1u);
    EXPECT_EQ(GroupLabel(), "Input Files: 1 file");
}

TEST_F(MainWindow, BrowseInKeepsAnOutputFolderAlreadyChosen)
{
    // A second folder, different from the one holding the input, so that an output folder wrongly
    // taken from the input would show.
    TempDir other;
    SetOutputFolder(other.path());
    wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(wxString::FromUTF8(MakeFile("a.mp4"))));
    EXPECT_EQ(frame->OutputFolder().Folder(), wxString::FromUTF8(other.path()));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), wxString::FromUTF8(other.path()));
}

TEST_F(MainWindow, BrowseOutChoosesTheFolderOrLeavesTheTextOnCancel)
{
    frame->InputFiles().SetPickerFolder(wxString::FromUTF8(tmp.path()));
    wxTEST_DIALOG(frame->OnBrowseOut(event), wxExpectModal<PickerDirDialog>(wxID_CANCEL));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), "");
    // Folder() and the text field can differ: after the cancel the field is still empty, while
    // Folder() gives the picker folder set above.
    EXPECT_EQ(frame->OutputFolder().Folder(), wxString::FromUTF8(tmp.path()));

    TempDir chosen;
    wxTEST_DIALOG(frame->OnBrowseOut(event), wxExpectModal<PickerDirDialog>(wxString::FromUTF8(chosen.path())));
    EXPECT_EQ(frame->OutputFolder().Folder(), wxString::FromUTF8(chosen.path()));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), wxString::FromUTF8(chosen.path()));
}

TEST_F(MainWindow, UseCurrentInputFolder)
{
    // With no inputs there is no folder to take, and the output folder stays empty.
    frame->OnInputFolder(event);
    EXPECT_EQ(frame->OutputFolder().Folder(), "");

    // A deleted input folder gives its nearest existing parent.
    const std::string gone = tmp / "gone";
    // Only the path is built; the folder is never created. From gone/a.mp4 the search has to climb
    // one level, to `tmp`.
    SetInputs({gone + "/a.mp4"});
    frame->OnInputFolder(event);
    EXPECT_EQ(frame->OutputFolder().Folder(), wxString::FromUTF8(tmp.path()));
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), wxString::FromUTF8(tmp.path()));
}

TEST_F(MainWindow, EscapeNeverReachesAControlNorClosesTheWindow)
{
    std::vector<int> keys;
    frame->SwitchesGroup().SwitchesCombo()->Bind(wxEVT_KEY_DOWN, [&keys](wxKeyEvent& e) {
        keys.push_back(e.GetKeyCode());
        // Lets the combo handle the key as well; without it the letter would be recorded but never
        // typed.
        e.Skip();
    });
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    // Simulated keys go to whichever window has the focus, so the frame is raised and the focus
    // given time to settle.
    frame->Raise();
    frame->SwitchesGroup().SwitchesCombo()->SetFocus();
    PumpEvents(100);
    // Done after focusing, because GTK may select the whole text on focus and the letter would
    // then replace it instead of being added at the end.
    frame->SwitchesGroup().SwitchesCombo()->SetInsertionPointEnd();

    wxUIActionSimulator sim;
    sim.Char('a');
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&keys] { return !keys.empty(); }));
    // The absence of a key cannot be waited for, so Escape gets a fixed time in which it could
    // still arrive.
    PumpEvents(200);

    // Key-down events report letter keys in upper case, so the typed 'a' is recorded as 'A'.
    EXPECT_EQ(keys, std::vector<int>{'A'});  // the letter arrived, Escape did not
    EXPECT_EQ(frame->SwitchesGroup().SwitchesCombo()->GetValue(), "-c copya");
    EXPECT_TRUE(frame->IsShown());
}

// What a frame of no colours of its own has for a background under the
// current theme.
wxColour PlainFrameBackground()
{
    wxFrame* plain = new wxFrame(nullptr, wxID_ANY, "plain");
    const wxColour colour = plain->GetBackgroundColour();
    // The colour is already copied, as the frame must not be used after this call.
    plain->Destroy();
    return colour;
}

TEST_F(MainWindow, DefaultColoursAreTheThemesAndFollowAThemeChange)
{
    GtkSettings* settings = gtk_settings_get_default();
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-theme-name", &theme, nullptr);
    // g_object_get hands over an allocated string, so it is copied before being freed; a null name
    // becomes empty.
    const std::string original = theme ? theme : "";
    g_free(theme);

    const wxColour before = PlainFrameBackground();
    EXPECT_EQ(frame->GetBackgroundColour(), before);
    EXPECT_EQ(frame->GetFont(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    g_object_set(settings, "gtk-theme-name", "HighContrast", nullptr);
    PumpEvents(100);
    const wxColour after = PlainFrameBackground();
    // If both themes gave the same background, the next check would pass even for a frame that
    // ignored the change.
    ASSERT_NE(after, before) << "the theme change changed nothing to compare";
    EXPECT_EQ(frame->GetBackgroundColour(), after);

    // Going back is a second change the frame must follow, and the setting is shared by all
    // windows of the process.
    g_object_set(settings, "gtk-theme-name", original.c_str(), nullptr);
    PumpEvents(100);
    EXPECT_EQ(frame->GetBackgroundColour(), before);
}

TEST_F(MainWindow, AboutCommandOpensTheAboutBox)
{
    ExpectAboutDialog about;
    wxCommandEvent menu(wxEVT_MENU, ID_ABOUT);
    wxTEST_DIALOG(frame->ProcessWindowEvent(menu), about);
    EXPECT_EQ(about.title, "About Quorvid...");
    // The id must have its low four bits clear and lie above ID_LAST. Should ID_LAST ever reach
    // it, the next value has to be another multiple of 16.
    EXPECT_EQ(ID_ABOUT % 16, 0);
    EXPECT_GT(ID_ABOUT, ID_LAST);
}

TEST_F(MainWindow, QuitClosesTheWindowAndReleasesTheNotification)
{
    Press(wxID_CANCEL);
    // Read before events are pumped: a closed top-level window is deleted later, from the event
    // loop, so `frame` can still be used here.
    EXPECT_EQ(frame->Jobs().Notifications(), nullptr);
    PumpEvents(50);
    // The window may be deleted by now, so the pointer is only compared with the list's entries
    // and never followed.
    EXPECT_EQ(wxTopLevelWindows.Find(frame), nullptr);
    frame = nullptr;  // already gone
}

TEST(MainWindowHelp, ManualBesideFfmpegEnablesTheHelpButton)
{
    TempDir root;
    const std::string bin = root / "bin";
    mkdir(bin.c_str(), 0755);
    mkdir((root / "doc").c_str(), 0755);
    WriteStandInFfmpeg(bin, 0);
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);

    wxSetEnv("PATH", wxString::FromUTF8(bin));
    MainFrame* without = new MainFrame;
    EXPECT_FALSE(without->Execution().HelpButton()->IsEnabled());
    without->Destroy();

    // Lies in the `doc` folder next to `bin`. It is written only now, so the two windows differ in
    // nothing but the manual's presence.
    WriteFile(root / "doc/ffmpeg-all.html", "<html></html>");
    MainFrame* with = new MainFrame;
    EXPECT_TRUE(with->Execution().HelpButton()->IsEnabled());
    EXPECT_EQ(with->HelpFile().GetFullPath(), wxString::FromUTF8(root / "doc/ffmpeg-all.html"));
    with->Destroy();

    wxSetEnv("PATH", savedPath);
    // Destroy only queues a top-level window for deletion; pumping lets the queued deletions run
    // before the test ends.
    PumpEvents();
}

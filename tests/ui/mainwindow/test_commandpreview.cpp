// The command shown under the switches: it follows every change of the
// settings a moment later, reads as the saved script would, shows a switch
// error at once, and goes to the clipboard.
#include "tests/ui/presettest.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace
{
class CommandPreview : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        first = in + "/Holiday 1.mp4";
        second = in + "/Holiday 2.mp4";
        WriteFile(first, "x");
        WriteFile(second, "x");
        SetInputs({first, second});
        SetOutputFolder(out);
        Settings("_small.mp4", "-c:v libx264");
    }
    std::string first, second;
};
} // namespace

TEST_F(CommandPreview, FollowsSwitchesKindTimesAndSuffix)
{
    EXPECT_EQ(CommandShown("libx264"),
              "ffmpeg -i \"" + first + "\" -c:v libx264 -y \"" + out + "/Holiday 1_small.mp4\"");

    // Typed a character at a time: each keystroke only restarts the timer.
    for (const char* text : {"-c:v libx264 -vf 's", "-c:v libx264 -vf 'sc", "-c:v libx264 -vf 'scale=640:-2'"})
        frame->SwitchesGroup().SwitchesCombo()->SetValue(text);
    EXPECT_EQ(CommandShown("scale"),
              "ffmpeg -i \"" + first + "\" -c:v libx264 -vf scale=640:-2 -y \"" + out + "/Holiday 1_small.mp4\"");

    frame->SwitchesGroup().OutputSpecText()->SetValue("_x.mkv");
    EXPECT_NE(CommandShown("_x.mkv").find("\"" + out + "/Holiday 1_x.mkv\""), std::string::npos);

    SetSegment("00:00:01", "00:00:03.5");
    EXPECT_EQ(CommandShown("-ss"), "ffmpeg -ss 00:00:01 -i \"" + first + "\" -t 2.5 -c:v libx264 -vf scale=640:-2 -y \"" +
                                       out + "/Holiday 1_x.mkv\"");

    // A join shows the list-file form.
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    frame->SwitchesGroup().OutputSpecText()->SetValue("all.mkv");
    EXPECT_EQ(CommandShown("concat"), "ffmpeg -safe 0 -f concat -i \"ffmpegtemplistfile.txt\" -c:v libx264 -vf "
                                      "scale=640:-2 -y \"" + out + "/all.mkv\"");
    // Nothing was written for it.
    EXPECT_TRUE(ListFolder(out).empty());
}

TEST_F(CommandPreview, AnUnbalancedQuoteIsShownAtOnceAsAnError)
{
    CommandShown("libx264");
    log->Clear();
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-vf \"scale=640:-2");
    const std::string shown = CommandShown("quote");
    EXPECT_EQ(shown, "Error - The switches have a double quote (\") that is not closed.");
    // Red, so it is not read as a command, and no message box.
    EXPECT_EQ(frame->SwitchesGroup().CommandText()->GetForegroundColour(), wxColour(0xC0, 0, 0));
    EXPECT_TRUE(log->Errors().empty());
    frame->SwitchesGroup().CopyCommandButton()->UpdateWindowUI();
    EXPECT_FALSE(frame->SwitchesGroup().CopyCommandButton()->IsEnabled());

    frame->SwitchesGroup().SwitchesCombo()->SetValue("-vf \"scale=640:-2\"");
    EXPECT_EQ(CommandShown("ffmpeg"), "ffmpeg -i \"" + first + "\" -vf scale=640:-2 -y \"" + out + "/Holiday 1_small.mp4\"");
    EXPECT_NE(frame->SwitchesGroup().CommandText()->GetForegroundColour(), wxColour(0xC0, 0, 0));
}

TEST_F(CommandPreview, CopyPutsTheCommandOnTheClipboard)
{
    const std::string shown = CommandShown("libx264");
    Click(frame->SwitchesGroup().CopyCommandButton());
    EXPECT_EQ(U(StatusText()), "Command copied to the clipboard.");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(U(text.GetText()), shown);
}

// For a name that is not UTF-8, or holds a line break or a control
// character, the line shown and copied is text, and pasted into sh it makes
// the very file the job makes from the very input.
TEST_F(CommandPreview, CopiedLinePastedIntoShRunsTheJobsCommand)
{
    const struct
    {
        const char* input;
        const char* shown;  // how the line shows the name
        const char* output;
    } names[] = {
        {"bad\xFF\xFE.mp4", "bad$(printf '\\377\\376').mp4\"", "bad\xFF\xFE_x.mkv"},
        {"caf\xE9 $HOME.mp4", "caf'\"$(printf '\\351')\"' $HOME.mp4'", "caf\xE9 $HOME_x.mkv"},
        {"line\nbreak\xFF\n.mp4", "line${lf}break$(printf '\\377')${lf}.mp4\"", "line\nbreak\xFF\n_x.mkv"},
        {"cr\rtab\t\x1B[1m.mp4", "cr$(printf '\\015')tab$(printf '\\011\\033')[1m.mp4\"", "cr\rtab\t\x1B[1m_x.mkv"},
    };
    Settings("_x.mkv", "-c copy");
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip);
    TempDir elsewhere;
    for (const auto& name : names)
    {
        SCOPED_TRACE(name.input);
        const std::string input = in + "/" + name.input;
        CopyFile(clip, input);
        SetInputs({input});
        frame->SwitchesGroup().OutputSpecText()->SetValue("_x.mkv");
        EXPECT_NE(CommandShown(name.shown).find(name.shown), std::string::npos);
        Click(frame->SwitchesGroup().CopyCommandButton());
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTextDataObject text;
        EXPECT_TRUE(wxTheClipboard->GetData(text));
        wxTheClipboard->Close();
        const wxString copied = text.GetText();
        EXPECT_EQ(copied, frame->SwitchesGroup().CommandText()->GetValue());
        // Nothing a terminal would act on, and no stand-in for a byte.
        for (wxUniChar c : copied)
        {
            const wxUint32 value = c.GetValue();
            EXPECT_FALSE(value < 0x20 || value == 0x7F || value >= 0x100000) << U(copied);
        }

        const ProgramResult pasted = RunProgram({"sh", "-c", U(copied)}, elsewhere.path());
        EXPECT_EQ(pasted.exitCode, 0) << U(copied) << "\n" << pasted.output;
        EXPECT_EQ(ListFolder(out), std::vector<std::string>{name.output}) << U(copied);
        EXPECT_NEAR(ProbeDuration(out + "/" + name.output), 1.0, 0.2);
        unlink((out + "/" + name.output).c_str());

        Execute();
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        EXPECT_EQ(ListFolder(out), std::vector<std::string>{name.output});
        unlink((out + "/" + name.output).c_str());
        unlink(input.c_str());
        EXPECT_EQ(ListFolder(elsewhere.path()), std::vector<std::string>{});
    }
}

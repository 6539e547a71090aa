// The command shown under the switches: it follows every change of the
// settings a moment later, reads as the saved script would, shows a switch
// error at once, and goes to the clipboard.
#include "tests/gui/presettest.h"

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
        frame->m_switchesCombo->SetValue(text);
    EXPECT_EQ(CommandShown("scale"),
              "ffmpeg -i \"" + first + "\" -c:v libx264 -vf scale=640:-2 -y \"" + out + "/Holiday 1_small.mp4\"");

    frame->m_outputSpecText->SetValue("_x.mkv");
    EXPECT_NE(CommandShown("_x.mkv").find("\"" + out + "/Holiday 1_x.mkv\""), std::string::npos);

    SetSegment("00:00:01", "00:00:03.5");
    EXPECT_EQ(CommandShown("-ss"), "ffmpeg -ss 00:00:01 -i \"" + first + "\" -t 2.5 -c:v libx264 -vf scale=640:-2 -y \"" +
                                       out + "/Holiday 1_x.mkv\"");

    // A join shows the list-file form.
    ChooseKind(frame->m_concatenateRadio);
    frame->m_outputSpecText->SetValue("all.mkv");
    EXPECT_EQ(CommandShown("concat"), "ffmpeg -safe 0 -f concat -i \"ffmpegtemplistfile.txt\" -c:v libx264 -vf "
                                      "scale=640:-2 -y \"" + out + "/all.mkv\"");
    // Nothing was written for it.
    EXPECT_TRUE(ListFolder(out).empty());
}

TEST_F(CommandPreview, AnUnbalancedQuoteIsShownAtOnceAsAnError)
{
    CommandShown("libx264");
    log->Clear();
    frame->m_switchesCombo->SetValue("-vf \"scale=640:-2");
    const std::string shown = CommandShown("quote");
    EXPECT_EQ(shown, "Error - The switches have a double quote (\") that is not closed.");
    // Red, so it is not read as a command, and no message box.
    EXPECT_EQ(frame->m_commandText->GetForegroundColour(), wxColour(0xC0, 0, 0));
    EXPECT_TRUE(log->Errors().empty());
    frame->m_copyCommandButton->UpdateWindowUI();
    EXPECT_FALSE(frame->m_copyCommandButton->IsEnabled());

    frame->m_switchesCombo->SetValue("-vf \"scale=640:-2\"");
    EXPECT_EQ(CommandShown("ffmpeg"), "ffmpeg -i \"" + first + "\" -vf scale=640:-2 -y \"" + out + "/Holiday 1_small.mp4\"");
    EXPECT_NE(frame->m_commandText->GetForegroundColour(), wxColour(0xC0, 0, 0));
}

TEST_F(CommandPreview, CopyPutsTheCommandOnTheClipboard)
{
    const std::string shown = CommandShown("libx264");
    Click(frame->m_copyCommandButton);
    EXPECT_EQ(U(StatusText()), "Command copied to the clipboard.");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(U(text.GetText()), shown);
}

// A preset is enough to run: it fills the output field with its suffix
// and container, never over what the user typed; each use of the field (a
// per-file suffix, a join's name) keeps its own text; a suffix without an
// extension is refused at once, under the field.
#include "tests/ui/presettest.h"

#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

namespace
{
const char* const kRefusal = "Add an extension such as .mkv: it chooses the output's format";

// The drop-down's entries of the built-in presets used here.
const int kAnyPlayer = 3;  // "H.264 for any player (yuv420p), AAC sound"
const int kMp3 = 11;

class AnswerName : public wxExpectModalBase<wxTextEntryDialog, AnswerName>
{
public:
    explicit AnswerName(const std::string& name) : m_name(name) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(W(m_name));
        return wxID_OK;
    }

private:
    std::string m_name;
};

class PresetOutput : public PresetWindowTest
{
protected:
    std::string Field() const { return U(frame->SwitchesGroup().OutputSpecText()->GetValue()); }
    void Type(const std::string& text) { frame->SwitchesGroup().OutputSpecText()->SetValue(W(text)); }
    // The line under the field, as far as it is shown.
    std::string ProblemShown() const
    {
        const wxStaticText* line = frame->SwitchesGroup().OutputProblemText();
        return line->IsShown() ? U(line->GetLabel()) : std::string();
    }
    bool ExecuteEnabled() const
    {
        frame->Execution().ExecuteButton()->UpdateWindowUI();
        return frame->Execution().ExecuteButton()->IsEnabled();
    }
};
} // namespace

TEST_F(PresetOutput, APresetAloneEnablesExecuteAndItsOutputIsWritten)
{
    MakeClip(in + "/a.mp4");
    SetInputs({in + "/a.mp4"});
    frame->Execution().HideConsoleCheck()->SetValue(true);
    frame->Execution().NotifyEachCheck()->SetValue(false);
    EXPECT_FALSE(ExecuteEnabled());

    Choose(kAnyPlayer);
    EXPECT_EQ(Field(), "_h264.mp4");
    EXPECT_EQ(ProblemShown(), "");
    ASSERT_TRUE(ExecuteEnabled());
    Press(wxID_OK);
    EXPECT_TRUE(log->Errors().empty());
    EXPECT_TRUE(FileExists(out + "/a_h264.mp4"));
}

TEST_F(PresetOutput, AChoiceReplacesOnlyAnEmptyFieldOrThePreviousPresetsText)
{
    Choose(kAnyPlayer);
    EXPECT_EQ(Field(), "_h264.mp4");
    Choose(kMp3);
    EXPECT_EQ(Field(), ".mp3");
    Choose(0);
    EXPECT_EQ(Field(), "_copy.mkv");

    // What the user typed stays, whichever preset follows.
    Type("_mine.webm");
    Choose(kMp3);
    EXPECT_EQ(Field(), "_mine.webm");
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-sn -vn -acodec libmp3lame");
    // Cleared, the field takes the next preset's again.
    Type("");
    Choose(kAnyPlayer);
    EXPECT_EQ(Field(), "_h264.mp4");
}

TEST_F(PresetOutput, ASuffixAndAJoinsNameAreKeptApartAcrossKinds)
{
    Choose(kAnyPlayer);
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    // A join is offered a name of its own, with the preset's container.
    EXPECT_EQ(Field(), "joined.mp4");
    Type("holiday.mp4");
    ChooseKind(frame->KindGroup().SegmentRadio());
    EXPECT_EQ(Field(), "_h264.mp4");
    Type("_cut.mkv");
    ChooseKind(frame->KindGroup().IndividualRadio());
    // The per-file kinds share the suffix.
    EXPECT_EQ(Field(), "_cut.mkv");
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    EXPECT_EQ(Field(), "holiday.mp4");
    // A preset chosen while joining fills the suffix once it is back, as
    // long as the suffix is still a preset's.
    ChooseKind(frame->KindGroup().IndividualRadio());
    Type("");
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    Choose(kMp3);
    EXPECT_EQ(Field(), "holiday.mp4");
    ChooseKind(frame->KindGroup().IndividualRadio());
    EXPECT_EQ(Field(), ".mp3");
}

TEST_F(PresetOutput, AnOutputWithoutAnExtensionIsRefusedUnderTheField)
{
    MakeClip(in + "/a.mp4");
    SetInputs({in + "/a.mp4"});
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    const struct
    {
        bool join;
        const char* text;
        bool refused;
    } cases[] = {
        {false, "_bad", true},     {false, "_v1.", true},      {false, "_ok.mkv", false},
        {false, ".mp3", false},    {true, "joined", true},     {true, ".mkv", true},
        {true, "joined.mkv", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ChooseKind(c.join ? frame->KindGroup().ConcatenateRadio() : frame->KindGroup().IndividualRadio());
        Type(c.text);
        EXPECT_EQ(ProblemShown(), c.refused ? kRefusal : "");
        EXPECT_EQ(ExecuteEnabled(), !c.refused);
    }
    EXPECT_TRUE(ListFolder(out).empty());
}

TEST_F(PresetOutput, ASavedPresetOffersTheOutputItWasSavedWith)
{
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c:v libvpx-vp9 -c:a libopus");
    Type("_small.webm");
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Small web"));
    Restart();
    const std::vector<std::string> labels = Labels();
    const auto saved = std::find_if(labels.begin(), labels.end(),
                                    [](const std::string& label) { return label.rfind("Small web", 0) == 0; });
    ASSERT_NE(saved, labels.end());
    Choose(int(saved - labels.begin()));
    EXPECT_EQ(Field(), "_small.webm");
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    EXPECT_EQ(Field(), "joined.webm");
}

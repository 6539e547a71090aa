// While Execute and Create Batch File are disabled, the line beside them
// and their tooltips say why, in one sentence, as the user fills the form.
#include "tests/ui/jobtest.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

namespace
{
// Walks one window through the form in order: each step changes one field and keeps the earlier
// ones, so the steps cannot be reordered freely. Check compares both buttons, the line and both
// tooltips with a single expected sentence, and an empty sentence means ready to run.
class Readiness : public FolderJobTest
{
protected:
    std::string Tip(wxWindow* window) const
    {
        // A window without a tooltip gives a null pointer, read here as the empty reason.
        return window->GetToolTip() ? U(window->GetToolTip()->GetTip()) : std::string();
    }
    void Check(const std::string& reason)
    {
        const ExecutionPanel& execution = frame->Execution();
        // Sends the update events now, so the state read below does not wait for idle time.
        execution.ExecuteButton()->UpdateWindowUI();
        execution.BatchButton()->UpdateWindowUI();
        EXPECT_EQ(execution.ExecuteButton()->IsEnabled(), reason.empty());
        EXPECT_EQ(execution.BatchButton()->IsEnabled(), reason.empty());
        EXPECT_TRUE(execution.WhyNotReadyText()->IsShownOnScreen());
        EXPECT_EQ(U(execution.WhyNotReadyText()->GetLabel()), reason);
        EXPECT_EQ(Tip(execution.ExecuteButton()), reason);
        EXPECT_EQ(Tip(execution.BatchButton()), reason);
    }
};
} // namespace

TEST_F(Readiness, EachDisabledStateSaysWhatToDo)
{
    MakeClip(in + "/a.mp4", 4.0);
    Check("Choose input files");
    SetInputs({in + "/a.mp4"});
    SetOutputFolder("");
    Check("Choose the output folder");
    SetOutputFolder(out);
    Check("Type the output's suffix and extension");
    ChooseKind(frame->KindGroup().ConcatenateRadio());
    Check("Type the output's file name and extension");
    frame->SwitchesGroup().OutputSpecText()->SetValue("joined");
    Check("Add an extension such as .mkv: it chooses the output's format");
    frame->SwitchesGroup().OutputSpecText()->SetValue("joined.mkv");
    Check("Choose a preset or type ffmpeg's switches");
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    Check("");

    // The output name is asked for again, while "-c copy" still stands; the reversed times are
    // reported only once the name is filled.
    SetSegment("00:00:02", "00:00:01");
    Check("Type the output's suffix and extension");
    frame->SwitchesGroup().OutputSpecText()->SetValue("_cut.mkv");
    Check("The end time must be later than the start time");
    // Read as 135 seconds this would pass the order check against 2, so the message shows that 75
    // seconds is refused as a format.
    frame->KindGroup().EndTimeText()->SetValue("1:75");
    Check("Type the times as 00:01:30.5 or as seconds");
    // Plain seconds compare with the clock-style start: 3 is later than 00:00:02.
    frame->KindGroup().EndTimeText()->SetValue("3");
    Check("");

    // What the line promised: the job runs.
    frame->Execution().HideConsoleCheck()->SetValue(true);
    frame->Execution().NotifyEachCheck()->SetValue(false);
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // The input's stem "a" plus the typed "_cut.mkv".
    EXPECT_TRUE(FileExists(out + "/a_cut.mkv"));
}

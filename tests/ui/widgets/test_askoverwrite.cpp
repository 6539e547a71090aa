// The overwrite prompt: its four message-box layouts, the six-answer dialog
// a job asks with, their texts, and what each answer means for the caller.

#include "tests/support/guiharness.h"

#include "ui/app/resources.h"
#include "ui/widgets/overwriteprompt.h"
#include "ui/widgets/overwritedialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>

namespace
{
// Inspects the prompt, then presses the given button.
class ExpectPrompt : public wxExpectModalBase<wxMessageDialog, ExpectPrompt>
{
public:
    // Takes the inspection as a callback, so one class serves every layout. The callback may hold
    // references to locals of the test, so the expectation has to be used up before those go out
    // of scope.
    ExpectPrompt(int button, std::function<void(wxMessageDialog*)> inspect)
        : m_button(button), m_inspect(std::move(inspect))
    {
    }

protected:
    // Runs in place of showing the box. What it returns becomes the result of ShowModal, so the
    // prompt sees the same id as after a real press.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        m_inspect(dlg);
        return m_button;
    }

private:
    int m_button;
    std::function<void(wxMessageDialog*)> m_inspect;
};

const char* const kFile = "/out/clip.mp4";
const wxString kQuestion = "File already exists:\n\n/out/clip.mp4\n\nDo you want to Overwrite the file?\n";
const wxString kKeepAllHint = "\nSelect KEEP ALL to save new files as numbered versions.\n";

// How the port shows a label given to the dialog: reference dialogs tell,
// so the test states which button carries which label, not GTK's spelling.
wxString StockNoLabel()
{
    // The reference dialog is never shown; it exists only to be asked for its label.
    wxMessageDialog reference(nullptr, "", "", wxYES_NO);
    return reference.GetNoLabel();
}
// Any slot other than wxID_HELP is treated as the No button. Yes and Cancel are passed as stock
// ids, so the given text replaces the No label alone.
wxString CustomLabel(int slot, const wxString& text)
{
    wxMessageDialog reference(nullptr, "", "", wxYES_NO | wxCANCEL | wxHELP);
    if (slot == wxID_HELP)
        reference.SetHelpLabel(text);
    else
        reference.SetYesNoCancelLabels(wxID_YES, text, wxID_CANCEL);
    return slot == wxID_HELP ? reference.GetHelpLabel() : reference.GetNoLabel();
}

// One layout with one answer. `press` is the slot the box reports and `result` what the prompt
// makes of it. They differ because the slots are reused: with a flag, YES TO ALL sits in the No
// slot, so wxID_NO comes back as wxID_YES with the flag true.
struct PromptCase
{
    const char* what;
    bool withFlag;
    // Matters for the label only where there is a flag: true leaves the third button as the stock
    // Cancel, false labels it with the stock No. Pressing it gives wxID_NO in both cases.
    bool declineAsCancel;
    bool offerKeepAll;
    wxString fileName;
    wxString message;
    int press;
    int result;
    // Compared only when withFlag is true; in the other rows the value is not read.
    bool flagAfter;
};

TEST(AskOverwrite, FourLayoutsAndTheirAnswers)
{
    // Only a shown window can parent a modal dialog.
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    const PromptCase cases[] = {
        {"Yes/No: Yes", false, true, false, kFile, kQuestion, wxID_YES, wxID_YES, false},
        {"Yes/No: No", false, true, false, kFile, kQuestion, wxID_NO, wxID_NO, false},
        {"Yes/No/KEEP ALL: No", false, true, true, kFile, kQuestion + kKeepAllHint, wxID_NO, wxID_NO,
         false},
        {"Yes/No/KEEP ALL: KEEP ALL", false, true, true, kFile, kQuestion + kKeepAllHint, wxID_HELP,
         wxID_DUPLICATE, false},
        {"empty name", false, true, true, "",
         "File already exists!\n\nDo you want to Overwrite the file?\n" + kKeepAllHint, wxID_YES,
         wxID_YES, false},
        {"Yes/YES TO ALL/Cancel: Yes", true, true, false, kFile, kQuestion, wxID_YES, wxID_YES, false},
        {"Yes/YES TO ALL/Cancel: YES TO ALL", true, true, false, kFile, kQuestion, wxID_NO, wxID_YES,
         true},
        {"Yes/YES TO ALL/Cancel: Escape", true, true, false, kFile, kQuestion, wxID_CANCEL, wxID_NO,
         false},
        {"Yes/YES TO ALL/No/KEEP ALL: KEEP ALL", true, false, true, kFile, kQuestion + kKeepAllHint,
         wxID_HELP, wxID_DUPLICATE, true},
        {"Yes/YES TO ALL/No/KEEP ALL: No", true, false, true, kFile, kQuestion + kKeepAllHint,
         wxID_CANCEL, wxID_NO, false},
    };
    // Loaded separately to have a width to compare with. A missing icon ends the test here, before
    // the loop relies on it.
    const wxIcon programIcon = LoadResourceIcon("programicon");
    ASSERT_TRUE(programIcon.IsOk());

    for (const PromptCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Captures by reference, which holds because the callback runs while AskOverwrite is still
        // on the stack of the same loop pass.
        auto inspect = [&](wxMessageDialog* dlg) {
            EXPECT_EQ(dlg->GetParent(), parent);
            EXPECT_EQ(dlg->GetCaption(), "Warning");
            EXPECT_EQ(dlg->GetMessage(), c.message);
            const long style = dlg->GetMessageDialogStyle();
            // wxYES_NO is two bits, wxYES and wxNO, so the whole mask is compared; a plain & would
            // also pass with just one of them set.
            EXPECT_TRUE((style & wxYES_NO) == wxYES_NO);
            EXPECT_TRUE(style & wxICON_WARNING);
            // KEEP ALL takes the Help slot and the third answer the Cancel slot, so each style bit
            // must be there exactly when its answer is offered.
            EXPECT_EQ((style & wxHELP) != 0, c.offerKeepAll);
            EXPECT_EQ((style & wxCANCEL) != 0, c.withFlag);
            EXPECT_TRUE(dlg->GetIcon().IsOk());
            EXPECT_EQ(dlg->GetIcon().GetWidth(), programIcon.GetWidth());
            if (c.withFlag)
            {
                EXPECT_EQ(dlg->GetYesLabel(), wxMessageDialog(nullptr, "", "", wxYES_NO).GetYesLabel());
                EXPECT_EQ(dlg->GetNoLabel(), CustomLabel(wxID_NO, "YES TO &ALL"));
                EXPECT_EQ(dlg->GetCancelLabel(),
                          c.declineAsCancel ? wxMessageDialog(nullptr, "", "", wxYES_NO | wxCANCEL)
                                                  .GetCancelLabel()
                                            : StockNoLabel());
            }
            if (c.offerKeepAll)
            {
                EXPECT_EQ(dlg->GetHelpLabel(), CustomLabel(wxID_HELP, "KEEP ALL"));
            }
            // With neither a flag nor KEEP ALL the box is a plain Yes/No, and its labels must be
            // left to the toolkit.
            if (!c.withFlag && !c.offerKeepAll)
            {
                EXPECT_FALSE(dlg->HasCustomLabels());
            }
        };

        bool flag = true;  // must be reset by the prompt itself
        int result = 0;
        wxTEST_DIALOG(result = OverwritePrompt::AskOverwrite(parent, c.fileName,
                                                          c.withFlag ? &flag : nullptr,
                                                          c.declineAsCancel, c.offerKeepAll),
                      ExpectPrompt(c.press, inspect));
        EXPECT_EQ(result, c.result);
        if (c.withFlag)
        {
            EXPECT_EQ(flag, c.flagAfter);
        }
        else
        {
            EXPECT_TRUE(flag);  // no flag given: the caller's bool is not touched
        }
    }
    parent->Destroy();
}

// Inspects the six-answer dialog, then presses the given button.
class ExpectSixAnswers : public wxExpectModalBase<OverwriteDialog, ExpectSixAnswers>
{
public:
    // Typed on OverwriteDialog, so a prompt that fell back to the message box would not meet this
    // expectation.
    ExpectSixAnswers(int button, std::function<void(OverwriteDialog*)> inspect)
        : m_button(button), m_inspect(std::move(inspect))
    {
    }

protected:
    int OnInvoked(OverwriteDialog* dlg) const override
    {
        m_inspect(dlg);
        return m_button;
    }

private:
    int m_button;
    std::function<void(OverwriteDialog*)> m_inspect;
};

// The dialog's buttons, left to right: "id label".
std::vector<wxString> ButtonsOf(wxWindow* dialog)
{
    // Children are listed in the order they were created, and their positions are not read. The id
    // is part of each entry, so a right label on a wrong id shows up as a difference.
    std::vector<wxString> buttons;
    for (wxWindow* child : dialog->GetChildren())
        if (wxButton* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(wxString::Format("%d %s", button->GetId(), button->GetLabel()));
    return buttons;
}

TEST(AskOverwrite, SixAnswersWhenSkipIsOffered)
{
    const wxString skipHint = "\nSelect SKIP ALL to keep every existing file and not process its input.\n";
    // Six buttons come down to four results. The single and the ALL form of an answer return the
    // same id and only the flag tells them apart: Skip gives wxID_IGNORE with false, SKIP ALL
    // gives wxID_IGNORE with true.
    const struct
    {
        const char* what;
        int press;
        int result;
        bool flagAfter;
    } cases[] = {
        {"Yes", OverwriteDialog::ReplaceId, wxID_YES, false},
        {"YES TO ALL", OverwriteDialog::ReplaceAllId, wxID_YES, true},
        {"Skip", OverwriteDialog::SkipId, wxID_IGNORE, false},
        {"SKIP ALL", OverwriteDialog::SkipAllId, wxID_IGNORE, true},
        {"KEEP ALL", OverwriteDialog::KeepAllId, wxID_DUPLICATE, true},
        {"Cancel (Escape, the close box)", wxID_CANCEL, wxID_NO, false},
    };
    // Written with the toolkit's own ids, not the dialog's constants, so the values behind those
    // constants are checked as well. The & marks are kept because GetLabel returns them.
    const std::vector<wxString> expectedButtons = {
        wxString::Format("%d %s", int(wxID_YES), wxGetStockLabel(wxID_YES)),
        wxString::Format("%d YES TO &ALL", int(wxID_YESTOALL)),
        wxString::Format("%d &Skip", int(wxID_IGNORE)),
        wxString::Format("%d S&KIP ALL", int(wxID_NOTOALL)),
        wxString::Format("%d KEEP ALL", int(wxID_DUPLICATE)),
        wxString::Format("%d %s", int(wxID_CANCEL), wxGetStockLabel(wxID_CANCEL)),
    };
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto inspect = [&](OverwriteDialog* dlg) {
            EXPECT_EQ(dlg->GetParent(), parent);
            EXPECT_EQ(dlg->GetTitle(), "Warning");
            EXPECT_EQ(dlg->GetMessage(), kQuestion + kKeepAllHint + skipHint);
            EXPECT_TRUE(dlg->GetIcon().IsOk());
            EXPECT_EQ(ButtonsOf(dlg), expectedButtons);
            // Enter replaces, as the message box did; Escape cancels.
            wxButton* defaultButton = dynamic_cast<wxButton*>(dlg->GetDefaultItem());
            // A failed ASSERT leaves only this lambda, not the test; the dialog is still answered
            // and the loop goes on.
            ASSERT_NE(defaultButton, nullptr);
            EXPECT_EQ(defaultButton->GetId(), wxID_YES);
            EXPECT_EQ(dlg->GetEscapeId(), wxID_CANCEL);
        };
        // Starts as the opposite of what is expected, so a prompt that left it alone fails in
        // every row: for Cancel it begins true and must end false.
        bool flag = !c.flagAfter;  // set by the prompt either way
        int result = 0;
        // The sixth argument, left out in the message-box cases, is what offers Skip and brings up
        // the six-answer dialog.
        wxTEST_DIALOG(result = OverwritePrompt::AskOverwrite(parent, kFile, &flag, true, true, true),
                      ExpectSixAnswers(c.press, inspect));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flag, c.flagAfter);
    }
    parent->Destroy();
}

// The dialog's buttons end it with their own ids, as a user's click does.
TEST(OverwriteDialog, EachButtonEndsItWithItsId)
{
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    for (int id : {OverwriteDialog::ReplaceId, OverwriteDialog::ReplaceAllId, OverwriteDialog::SkipId,
                   OverwriteDialog::SkipAllId, OverwriteDialog::KeepAllId, OverwriteDialog::CancelId})
    {
        // A new dialog for each id, on the stack, so it is gone before the parent is destroyed.
        OverwriteDialog dialog(parent, "File already exists:\n\n/out/clip.mp4", "Warning");
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        // Pressed once the modal loop runs.
        dialog.CallAfter([button] {
            // Queued before ShowModal because that call blocks until the dialog ends. The event is
            // a command event, so it can travel from the button up to the dialog, where the modal
            // loop is ended.
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        // No expectation answers for the dialog here: it really runs, and the predicate lets
        // through this one dialog only.
        AllowRealModal shown([&dialog](wxDialog* modal) { return modal == &dialog; });
        EXPECT_EQ(dialog.ShowModal(), id);
    }
    parent->Destroy();
}

// A long name with an ampersand: every character is shown, and the
// dialog, its buttons with it, stays within the screen.
TEST(OverwriteDialog, ALongNameWrapsAndShowsEveryCharacter)
{
    // The run of 180 letters has no blank in it, so breaking lines at blanks alone could not make
    // it fit.
    const wxString name = "Tom & Jerry - " + wxString('x', 180) + " - École, Part 10_x.mkv";
    const wxString message = "File already exists:\n\n/home/user/Videos/" + name + "\n\nDo you want to Overwrite the file?\n";
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    {
        // The inner block ends the dialog's life before its parent is destroyed.
        OverwriteDialog dialog(parent, message, "Warning");
        EXPECT_EQ(dialog.GetMessage(), message);
        wxString shown;
        for (wxWindow* child : dialog.GetChildren())
            if (wxStaticText* text = dynamic_cast<wxStaticText*>(child))
                shown = text->GetLabelText();
        wxString flat = shown, expected = message;
        // Line breaks are taken out of both texts, so added ones do not count, while a character
        // lost or a blank swallowed at a break still does.
        flat.Replace("\n", "");
        expected.Replace("\n", "");
        EXPECT_EQ(flat, expected);
        // The message has five line breaks of its own, so the text shown needs at least six.
        EXPECT_GT(shown.Freq('\n'), message.Freq('\n')) << "the long line is broken";
        EXPECT_LE(dialog.GetSize().x, 1000);
        // Cancel comes last in the row of buttons, so its right edge stands for the whole row.
        EXPECT_LE(dialog.FindWindow(wxID_CANCEL)->GetRect().GetRight(), dialog.GetClientSize().x);
    }
    parent->Destroy();
}
} // namespace

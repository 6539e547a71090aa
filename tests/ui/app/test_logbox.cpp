// The program's log target: one error in a box with Copy and OK, Copy
// putting the message on the clipboard; warnings and information with OK
// only; several messages in the toolkit's own log dialog.

#include "tests/support/guiharness.h"

#include "ui/app/mainapp.h"
#include "ui/app/apptraits.h"

#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include <functional>
#include <memory>

namespace
{
// Inspects a box, then answers it with the given button.
template <typename T>
class ExpectBox : public wxExpectModalBase<T, ExpectBox<T>>
{
public:
    ExpectBox(int button, std::function<void(T*)> inspect)
        : m_button(button), m_inspect(std::move(inspect))
    {
    }

protected:
    // Called in place of showing the dialog: the returned button becomes ShowModal's result, so
    // the code under test goes on as if the user had pressed it.
    int OnInvoked(T* dlg) const override
    {
        m_inspect(dlg);
        return m_button;
    }

private:
    int m_button;
    std::function<void(T*)> m_inspect;
};

// Gives an empty string both when the clipboard cannot be opened and when it holds no text.
wxString ClipboardText()
{
    wxString text;
    if (wxTheClipboard->Open())
    {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

// The clipboard takes ownership of the data object, so it is not deleted here. A failed ASSERT
// leaves only this helper, not the test that called it.
void SetClipboardText(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

// The application's own log target, made through its traits, active for the
// test, with a shown frame as the application's top window.
class LogBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The traits object lives only until SetUp returns; the log target made from it is kept in
        // m_target for the whole test.
        std::unique_ptr<wxAppTraits> traits(wxGetApp().CreateTraits());
        ASSERT_NE(dynamic_cast<AppTraits*>(traits.get()), nullptr);
        wxLog* target = traits->CreateLogTarget();
        ASSERT_NE(dynamic_cast<AppLog*>(target), nullptr);
        m_target.reset(target);
        // The target that was active is kept, not deleted, so that TearDown can put it back.
        m_previous = wxLog::SetActiveTarget(target);

        m_frame = new wxFrame(nullptr, wxID_ANY, "top");
        m_frame->Show();
        wxTheApp->SetTopWindow(m_frame);
        PumpEvents();
    }

    void TearDown() override
    {
        // The old target goes back before ours is deleted, so that wxLog never points at a
        // destroyed object.
        wxLog::SetActiveTarget(m_previous);
        m_target.reset();
        wxTheApp->SetTopWindow(nullptr);
        // The frame is null if an ASSERT in SetUp failed before making it. Destroy only queues a
        // top-level window for deletion, and the events pumped afterwards carry it out.
        if (m_frame)
            m_frame->Destroy();
        PumpEvents();
    }

    wxFrame* m_frame = nullptr;
    wxLog* m_previous = nullptr;
    std::unique_ptr<wxLog> m_target;
};

// The accented letter and the final newline are there to show that the box and the clipboard keep
// the message unchanged.
const wxString kError = wxString::FromUTF8("Error - Cannot open file:\n/tmp/Caf\xc3\xa9 clip.mp4\n");
const wxString kOld = "clipboard before";

TEST_F(LogBoxTest, ErrorBoxCopyPutsExactlyTheMessageOnTheClipboard)
{
    struct Case
    {
        const char* what;
        int press;  // wxID_OK is the button labelled Copy
        wxString clipboard;
    };
    const Case cases[] = {
        {"Copy", wxID_OK, kError},
        {"OK, Enter, Escape or the close box", wxID_CANCEL, kOld},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set afresh for each case, or the text copied by the first would still be there when the
        // second checks that nothing was copied.
        SetClipboardText(kOld);
        ASSERT_EQ(ClipboardText(), kOld);

        // The error is only held by the target here; the box comes up when the log is flushed.
        // Going through "%s" keeps the message from being read as a format.
        wxLogError("%s", kError);
        wxTEST_DIALOG(wxLog::FlushActive(),
                      ExpectBox<wxMessageDialog>(c.press, [this](wxMessageDialog* box) {
                          EXPECT_EQ(box->GetParent(), m_frame);
                          EXPECT_EQ(box->GetMessage(), kError);
                          EXPECT_EQ(box->GetTitle(), "Quorvid Error");
                          const long style = box->GetMessageDialogStyle();
                          EXPECT_TRUE(style & wxICON_ERROR);
                          EXPECT_TRUE(style & wxOK);
                          EXPECT_TRUE(style & wxCANCEL);
                          EXPECT_TRUE(style & wxCANCEL_DEFAULT) << "OK must be the default";
                          // The wxID_OK button reads Copy, the wxID_CANCEL one OK.
                          EXPECT_TRUE(box->GetOKLabel().Lower().Contains("copy")) << box->GetOKLabel();
                          // Never shown: it only supplies the toolkit's own OK label, so the
                          // comparison holds in whatever language the toolkit uses.
                          wxMessageDialog plain(nullptr, "", "", wxOK);
                          EXPECT_EQ(box->GetCancelLabel(), plain.GetOKLabel());
                          EXPECT_EQ(box->GetIcon().GetWidth(), 32);
                      }));
        // Read after the flush has returned, because the copying follows from the box's answer.
        EXPECT_EQ(ClipboardText(), c.clipboard);
    }
}

// A name whose bytes are not UTF-8 is carried as private characters, one per
// byte; a message shows those bytes as \xNN, in a box and on the status bar.
TEST_F(LogBoxTest, NamesThatAreNotUtf8AreShownReadably)
{
    // The low byte of the private character is the byte it carries: 0x1000E9 stands for E9, which
    // must come out as the four characters \xE9.
    const wxString carried = wxString("Error - Cannot open file:\n/tmp/caf") + wxUniChar(0x1000E9) + ".mp4\n";
    const wxString shown = "Error - Cannot open file:\n/tmp/caf\\xE9.mp4\n";
    wxLogError("%s", carried);
    wxTEST_DIALOG(wxLog::FlushActive(), ExpectBox<wxMessageDialog>(wxID_CANCEL, [&](wxMessageDialog* box) {
                      EXPECT_EQ(box->GetMessage(), shown);
                  }));

    m_frame->CreateStatusBar();
    // A status message goes straight to the frame's status bar, so its text can be read without a
    // flush.
    wxLogStatus(m_frame, "%s", wxString("Processing ") + wxUniChar(0x1000FF) + ".mkv");
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(), "Processing \\xFF.mkv");
}

TEST_F(LogBoxTest, WarningsAndInformationHaveOkOnly)
{
    struct Case
    {
        const char* what;
        std::function<void()> log;
        long icon;
        wxString title;
    };
    const Case cases[] = {
        {"warning", [] { wxLogWarning("Careful"); }, wxICON_WARNING, "Quorvid Warning"},
        {"information", [] { wxLogMessage("Files processed: 3"); }, wxICON_INFORMATION, "Quorvid Information"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.log();
        wxTEST_DIALOG(wxLog::FlushActive(),
                      ExpectBox<wxMessageDialog>(wxID_OK, [&c](wxMessageDialog* box) {
                          const long style = box->GetMessageDialogStyle();
                          EXPECT_TRUE(style & c.icon);
                          EXPECT_TRUE(style & wxOK);
                          // One test for several flags: the result is nonzero if the box has a
                          // Cancel, Yes and No, or Help button.
                          EXPECT_FALSE(style & (wxCANCEL | wxYES_NO | wxHELP));
                          EXPECT_FALSE(box->HasCustomLabels());
                          EXPECT_EQ(box->GetTitle(), c.title);
                          EXPECT_EQ(box->GetIcon().GetWidth(), 32);
                      }));
    }
}

TEST_F(LogBoxTest, TwoErrorsGoToTheToolkitsLogDialog)
{
    SetClipboardText(kOld);
    wxLogError("First failure");
    wxLogError("Second failure");
    // Expecting a plain wxDialog would accept a message box too, as that derives from it, so the
    // cast inside rules it out.
    wxTEST_DIALOG(wxLog::FlushActive(), ExpectBox<wxDialog>(wxID_OK, [](wxDialog* dialog) {
                      EXPECT_EQ(dynamic_cast<wxMessageDialog*>(dialog), nullptr);
                      EXPECT_EQ(dialog->GetTitle(), "Quorvid Error");
                  }));
    // The answer was wxID_OK, which copies in the single error's box; here it must leave the
    // clipboard alone.
    EXPECT_EQ(ClipboardText(), kOld);
}
} // namespace

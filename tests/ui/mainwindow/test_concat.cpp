// The concatenation job run for real: order, quoting, its list file that
// never outlives the run, the refusal to replace an input, and the
// overwrite prompt.

#include "tests/support/guiharness.h"
#include "tests/support/notificationwatch.h"
#include "tests/support/pickerexpect.h"

#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/filefn.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Failure messages show wx strings as text.
static void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace
{
// Test strings are UTF-8 bytes; FromUTF8 gives an empty string for bytes that are not valid UTF-8.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Sets an environment variable for as long as it lives.
class ScopedEnv
{
public:
    // Keeps the name pointer without copying it, so the name must outlive the object; the literals
    // passed here do.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // m_had tells a variable that was unset from one that was set but empty.
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

// Each test makes its clips, sets inputs and output folder, calls UseConcatenate, then presses the
// real button and reads the result back from the files, the status bar and the log.
class ConcatJob : public FrameTest
{
protected:
    // Chooses the concatenation job with these settings, as the controls would.
    void UseConcatenate(const std::string& outputName, bool keepFileTime = false)
    {
        wxRadioButton* radio = frame->KindGroup().ConcatenateRadio();
        radio->SetValue(true);
        // SetValue on a radio button sends no event, so the click is sent by hand for the frame's
        // handlers to see the change.
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
        frame->SwitchesGroup().SetOutputSpec(W(outputName));
        frame->SwitchesGroup().SetSwitches("-c copy");
        frame->Execution().SetHideConsole(true);
        frame->Execution().SetNotifyEach(false);
        frame->OutputFolder().SetKeepFileTime(keepFileTime);
        // Comes after the setters: this call copies variables bound to validators into their
        // controls.
        frame->TransferDataToWindow();
    }
    std::string Clip(const std::string& name, double seconds)
    {
        MakeClip(tmp / name, seconds);
        return tmp / name;
    }
    std::vector<wxString> Summaries() const { return log->Messages(); }
};

// Remembers the prompt's question, then presses `button`.
class ExpectPrompt : public wxExpectModalBase<wxMessageDialog, ExpectPrompt>
{
public:
    // The expectation is passed as a temporary and OnInvoked is const, so the question leaves
    // through this pointer, whose target must outlive the dialog.
    ExpectPrompt(int button, wxString* question) : m_button(button), m_question(question) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        *m_question = dlg->GetMessage();
        // Becomes the result of ShowModal; the dialog itself is not shown.
        return m_button;
    }

private:
    int m_button;
    wxString* m_question;
};

// A join of two files that made `output`.
wxString CompleteTwo(const std::string& output)
{
    return wxString::FromUTF8("Execution complete.\n\nSuccessfully processed 2 files.\nJoined into " + output + ".\n");
}
}

// Picked out of order and in mixed case, the clips are joined in natural
// order (letters without regard to case); a quote in a name does not drop
// that clip.
TEST_F(ConcatJob, JoinsEveryClipInNaturalOrder)
{
    // The lengths add up to 7.0 seconds and the shortest clip is 1.0, so a dropped clip moves the
    // total well past the 0.2 tolerance checked below.
    const std::string b = Clip("b.mp4", 2.0), a = Clip("a.mp4", 1.5), c = Clip("C.mp4", 1.0),
                      quoted = Clip("it's.mp4", 2.5);
    wxArrayString picks;
    for (const std::string& path : {b, quoted, a, c})
        picks.push_back(W(path));
    wxCommandEvent browse;
    wxTEST_DIALOG(frame->OnBrowseIn(browse), wxExpectModal<PickerFileDialog>(picks));
    ASSERT_EQ(frame->InputFiles().Files().size(), 4u);
    // The output takes the time of the first clip joined, not the newest.
    SetModificationTime(a, 1000000000);
    // Wrong orders give other times: 1600000000 would be b.mp4, the first one picked, and
    // 1500000000 would be C.mp4, first in plain byte order because capitals sort before small
    // letters.
    SetModificationTime(c, 1500000000);
    SetModificationTime(b, 1600000000);
    TempDir out;
    SetOutputFolder(out.path());
    UseConcatenate("joined.mp4", true);

    // Watching starts before the button is pressed, so that the notification cannot be missed.
    NotificationWatch notifications;
    ASSERT_TRUE(notifications.IsOk());
    const wxString folderBefore = wxGetCwd();
    Press(wxID_OK);
    EXPECT_EQ(wxGetCwd(), folderBefore) << "the job gives the program's folder back";
    EXPECT_TRUE(log->Errors().empty());
    EXPECT_EQ(StatusText(), "Execution complete.");
    EXPECT_EQ(Summaries(), std::vector<wxString>{wxString::FromUTF8("Execution complete.\n\nSuccessfully processed 4 files.\n"
                                                                      "Joined into " + (out / "joined.mp4") + ".\n")});
    EXPECT_NEAR(ProbeDuration(out / "joined.mp4"), 1.0 + 1.5 + 2.0 + 2.5, 0.2);
    EXPECT_EQ(ModificationTime(out / "joined.mp4"), 1000000000);
    const std::vector<wxString> statuses = log->Statuses();
    // This status is replaced by the final one before Press returns, so it is looked up in the
    // logged history instead of the status bar.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Concatenating 4 files to Create: joined.mp4\n"),
              statuses.end());
    EXPECT_TRUE(WaitFor([&] { return notifications.Seen("Execution complete."); }));

    // The script's list shows the order ffmpeg was given.
    TempDir scripts;
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(scripts / "join.sh")));
    // Inside single quotes a quote is written as close, escaped quote, reopen: it's.mp4 becomes
    // it'\''s.mp4.
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile.txt"),
              "file '" + a + "'\nfile '" + b + "'\nfile '" + c + "'\nfile '" + tmp.path() + "/it'\\''s.mp4'\n");
}

// The run's list lives in a private folder of its own inside the temporary
// folder, and nothing of it is left there whatever the outcome.
TEST_F(ConcatJob, ListNeverOutlivesTheRun)
{
    const std::string a = Clip("a.mp4", 1.0), b = Clip("b.mp4", 1.0);
    const std::string broken = tmp / "two\nlines.mp4";
    // The content is that of a good clip, so the line break in the name is the one thing that can
    // make this case fail.
    WriteFile(broken, ReadFile(a));
    TempDir out, temp, standIn, noFfmpeg;
    // A stand-in that keeps what it was given, then fails.
    const std::string seen = standIn / "seen";
    // The loop takes the argument after -i as the list's path. Folder mode, path and content are
    // saved while the script runs, since the list is gone once the job ends, and they go to
    // standIn so that the temporary folder can still be checked for being empty.
    WriteFile(standIn / "ffmpeg", "#!/bin/sh\n"
                                  "for a; do [ \"$prev\" = -i ] && in=$a; prev=$a; done\n"
                                  "ls -ld \"$(dirname \"$in\")\" > '" + seen + ".folder'\n"
                                  "printf '%s\\n' \"$in\" > '" + seen + ".path'\n"
                                  "cat \"$in\" > '" + seen + ".list'\n"
                                  "exit 1\n");
    ASSERT_EQ(chmod((standIn / "ffmpeg").c_str(), 0755), 0);
    const std::string systemPath = getenv("PATH");

    struct Case
    {
        const char* what;
        std::vector<std::string> inputs;
        std::string path;
        wxString status;
        std::vector<wxString> summaries;
        // Part of the single error expected; empty means that no error may be logged.
        std::string error;
        bool joined;
    };
    const Case cases[] = {
        {"success", {a, b}, systemPath, "Execution complete.", {CompleteTwo(out / "joined.mp4")}, "", true},
        {"ffmpeg fails", {a, b}, standIn.path() + ":" + systemPath, "Execution failed.",
         {"Execution failed.\n\nSuccessfully processed 0 files.\nFailed to process 2 files.  \n\n"
          "joined.mp4: ffmpeg exited with code 1\n"},
         "", false},
        {"ffmpeg missing", {a, b}, noFfmpeg.path(), "Execution failed.\n", {}, "Failed to start FFMPEG.", false},
        {"name with a line break", {a, broken}, systemPath,
         "Execution failed - could not create concatenation list file.\n", {}, broken, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->Clear();
        // An output left by the case before would bring up the overwrite prompt and spoil the
        // check that a failed join leaves no file.
        for (const std::string& name : ListFolder(out.path()))
            unlink((out / name).c_str());
        SetInputs(c.inputs);
        SetOutputFolder(out.path());
        UseConcatenate("joined.mp4");
        {
            // Both variables go back at the closing brace, so the checks below run with the usual
            // environment.
            ScopedEnv tempFolder("TMPDIR", temp.path());
            ScopedEnv path("PATH", c.path);
            Press(wxID_OK);
        }
        EXPECT_EQ(ListFolder(temp.path()), std::vector<std::string>{});
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(Summaries(), c.summaries);
        if (c.error.empty())
        {
            EXPECT_TRUE(log->Errors().empty());
        }
        else
        {
            // Stops the test here if the count is wrong, because the next line indexes the first
            // error.
            ASSERT_EQ(log->Errors().size(), 1u);
            EXPECT_NE(log->Errors()[0].Find(W(c.error)), wxNOT_FOUND) << log->Errors()[0];
        }
        if (c.joined)
            EXPECT_NEAR(ProbeDuration(out / "joined.mp4"), 2.0, 0.2);
        else
            EXPECT_FALSE(FileExists(out / "joined.mp4"));
    }

    // What the stand-in saw: a list inside a private folder in TMPDIR.
    const std::string listPath = ReadFile(seen + ".path");
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(listPath.rfind(temp.path() + "/", 0), 0u) << listPath;
    EXPECT_EQ(listPath.substr(listPath.size() - std::string("/ffmpegtemplistfile.txt\n").size()),
              "/ffmpegtemplistfile.txt\n");
    // The first ten characters of ls -ld are the file type and permissions: a folder open to its
    // owner alone, mode 0700.
    EXPECT_EQ(ReadFile(seen + ".folder").substr(0, 10), "drwx------");
    EXPECT_EQ(ReadFile(seen + ".list"), "file '" + a + "'\nfile '" + b + "'\n");
}

// Runs the join onto an existing file once for each answer: Yes replaces it, No leaves it and ends
// the job, and KEEP ALL, which arrives as wxID_HELP, writes joined(1).mp4 beside it.
TEST_F(ConcatJob, ExistingOutputIsAskedAbout)
{
    const std::string a = Clip("a.mp4", 1.0), b = Clip("b.mp4", 1.5);
    TempDir out;
    const std::string existing = out / "joined.mp4";
    const std::string question = "File already exists:\n\n" + existing +
                                 "\n\nDo you want to Overwrite the file?\n"
                                 "\nSelect KEEP ALL to save new files as numbered versions.\n";
    struct Case
    {
        const char* what;
        int button;
        wxString status;
        std::vector<wxString> summaries;
        // Whole folder content in sorted order, where joined(1).mp4 precedes joined.mp4 because a
        // parenthesis sorts before a dot.
        std::vector<std::string> files;
        std::string joined;  // which file holds the joined clips
    };
    const Case cases[] = {
        {"Yes", wxID_YES, "Execution complete.", {CompleteTwo(existing)}, {"joined.mp4"}, "joined.mp4"},
        {"No", wxID_NO, "Execution cancelled.\n", {}, {"joined.mp4"}, ""},
        {"KEEP ALL", wxID_HELP, "Execution complete.", {CompleteTwo(out / "joined(1).mp4")}, {"joined(1).mp4", "joined.mp4"},
         "joined(1).mp4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->Clear();
        for (const std::string& name : ListFolder(out.path()))
            unlink((out / name).c_str());
        // Plain text instead of a clip, so reading the file back shows whether it was replaced.
        WriteFile(existing, "earlier output");
        SetInputs({a, b});
        SetOutputFolder(out.path());
        UseConcatenate("joined.mp4");

        wxString asked;
        // Fails the test if the prompt does not appear, so the question is known to have been
        // asked in all three cases.
        wxTEST_DIALOG(Press(wxID_OK), ExpectPrompt(c.button, &asked));
        EXPECT_EQ(asked, W(question));
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(Summaries(), c.summaries);
        EXPECT_EQ(ListFolder(out.path()), c.files);
        if (c.joined.empty())
        {
            EXPECT_EQ(ReadFile(existing), "earlier output");
        }
        else
        {
            // 1.0 and 1.5 seconds joined.
            EXPECT_NEAR(ProbeDuration(out / c.joined), 2.5, 0.2);
            // After Yes the joined clip has taken the old file's place, so the old text is looked
            // for only when the output got another name.
            if (c.joined != "joined.mp4")
            {
                EXPECT_EQ(ReadFile(existing), "earlier output");
            }
        }
    }
}

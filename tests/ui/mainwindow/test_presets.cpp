// The presets of the switches box as a user meets them: names in plain
// words in the drop-down, exactly the switches in the box, and presets of
// one's own that are saved, offered at the next start and deleted.
#include "tests/ui/presettest.h"

#include "engine/settings/presets.h"
#include "ui/widgets/presetsearch.h"
#include "tests/support/pickerexpect.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>

namespace
{
const std::string kDash = "\xE2\x80\x94";

// Answers the name prompt with a name, or cancels it (an empty name).
class AnswerName : public wxExpectModalBase<wxTextEntryDialog, AnswerName>
{
public:
    explicit AnswerName(const std::string& name, std::string* offered = nullptr) : m_name(name), m_offered(offered) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        if (m_offered)
            *m_offered = U(dialog->GetValue());
        if (m_name.empty())
            return wxID_CANCEL;
        dialog->SetValue(W(m_name));
        return wxID_OK;
    }

private:
    std::string m_name;
    std::string* m_offered;
};

// Answers a yes/no question and keeps its text.
class Answer : public wxExpectModalBase<wxMessageDialog, Answer>
{
public:
    Answer(int id, std::string* text) : m_id(id), m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *m_text = U(dialog->GetMessage());
        return m_id;
    }

private:
    int m_id;
    std::string* m_text;
};

class Presets : public PresetWindowTest
{
};
} // namespace

TEST_F(Presets, DropDownShowsNamesAndChoosingPutsExactlyTheSwitchesInTheBox)
{
    // A line of a commandlines.txt is offered after them, as its own name.
    MakeFolder(config);
    MakeFolder(config + "/quorvid");
    WriteFile(config + "/quorvid/commandlines.txt", "  -vf hflip -c:a copy \n");
    Restart();

    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 13u);
    EXPECT_EQ(labels[0], "Copy streams unchanged " + kDash + " -vcodec copy -acodec copy");
    EXPECT_EQ(labels[11], "MP3 audio only " + kDash + " -sn -vn -acodec libmp3lame");
    EXPECT_EQ(labels[12], "-vf hflip -c:a copy");
    const wxArrayString switches = BuiltInPresets();
    for (size_t i = 0; i < switches.size(); ++i)
    {
        SCOPED_TRACE(labels[i]);
        // Every built-in entry has a name before its switches.
        EXPECT_GT(labels[i].find(" " + kDash + " "), 0u);
        EXPECT_EQ(labels[i].substr(labels[i].size() - switches[i].utf8_string().size()), U(switches[i]));
        Choose(int(i));
        EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), U(switches[i]));
    }
    Choose(12);
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-vf hflip -c:a copy");
    // Still a box to type in, and what it holds is what a job takes.
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy -an");
    frame->TransferDataFromWindow();
    EXPECT_EQ(U(frame->SwitchesGroup().Switches()), "-c copy -an");
}

TEST_F(Presets, SavedPresetIsOfferedAtTheNextStartAndCanBeDeleted)
{
    const std::string name = "Small \xC3\x89" "cole clips, Part 10";
    const std::string switches = "-c:v libx264 -crf 28 -vf \"scale=640:-2\"";
    frame->SwitchesGroup().SwitchesCombo()->SetValue(W(switches));
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName(name));
    EXPECT_EQ(U(StatusText()), "Preset \"" + name + "\" saved.");
    const std::string file = config + "/quorvid/saved-presets.txt";
    EXPECT_TRUE(FileExists(file));
    // Offered at once, after the built-ins, and the box keeps its text.
    EXPECT_EQ(Labels().at(12), name + " " + kDash + " " + switches);
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), switches);

    Restart();
    ASSERT_EQ(Labels().size(), 13u);
    EXPECT_EQ(Labels()[12], name + " " + kDash + " " + switches);

    // A built-in preset cannot be deleted.
    Choose(0);
    frame->SwitchesGroup().DeletePresetButton()->UpdateWindowUI();
    EXPECT_FALSE(frame->SwitchesGroup().DeletePresetButton()->IsEnabled());

    Choose(12);
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), switches);
    std::string question;
    // Answered No, nothing goes.
    wxTEST_DIALOG(Click(frame->SwitchesGroup().DeletePresetButton()), Answer(wxID_NO, &question));
    EXPECT_EQ(question, "Delete the preset \"" + name + "\"?");
    EXPECT_EQ(Labels().size(), 13u);
    wxTEST_DIALOG(Click(frame->SwitchesGroup().DeletePresetButton()), Answer(wxID_YES, &question));
    EXPECT_EQ(Labels().size(), 12u);
    Restart();
    EXPECT_EQ(Labels().size(), 12u);
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF");  // the byte-order mark alone
}

TEST_F(Presets, SavingAnExistingNameAsksBeforeReplacingIt)
{
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Mine"));
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-an -c:v copy");

    // No: the saved one stays as it was.
    std::string question;
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Mine"), Answer(wxID_NO, &question));
    EXPECT_EQ(question, "A preset named \"Mine\" exists already. Replace it?");
    EXPECT_EQ(Labels().at(12), "Mine " + kDash + " -c copy");
    // Yes: replaced in its place, not added.
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Mine"), Answer(wxID_YES, &question));
    ASSERT_EQ(Labels().size(), 13u);
    EXPECT_EQ(Labels()[12], "Mine " + kDash + " -an -c:v copy");

    // Saving again from the chosen preset offers its name.
    Choose(12);
    std::string offered;
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("", &offered));
    EXPECT_EQ(offered, "Mine");
    EXPECT_EQ(Labels().size(), 13u);
}

TEST_F(Presets, ADamagedSavedFileNeitherStopsTheWindowNorLosesAReadablePreset)
{
    MakeFolder(config);
    MakeFolder(config + "/quorvid");
    WriteFile(config + "/quorvid/saved-presets.txt",
              std::string("ok\t-c copy\n\xFF\xFE\x01\x02\n") + "caf\xE9\t-an\n" + std::string(20000, 'q') + "\n");
    Restart();
    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 16u);
    EXPECT_EQ(labels[12], "ok " + kDash + " -c copy");
    EXPECT_EQ(labels[14], "caf\xC3\xA9 " + kDash + " -an");
    // The very long line is offered, cut short in the drop-down only.
    EXPECT_LT(labels[15].size(), 400u);
    Choose(15);
    // (A GTK entry holds at most 65,535 characters.)
    EXPECT_TRUE(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()) == std::string(20000, 'q'));
}

namespace
{
// Answers the search of all presets: types `filter`, keeps how many it
// shows, and takes the first, or cancels.
class AnswerSearch : public wxExpectModalBase<PresetSearchDialog, AnswerSearch>
{
public:
    AnswerSearch(const std::string& filter, int id, size_t* shown) : m_filter(filter), m_id(id), m_shown(shown) {}

protected:
    int OnInvoked(PresetSearchDialog* dialog) const override
    {
        dialog->SetFilter(W(m_filter));
        *m_shown = dialog->ShownCount();
        if (m_id == wxID_OK)
            dialog->SelectRow(0);
        return m_id;
    }

private:
    std::string m_filter;
    int m_id;
    size_t* m_shown;
};

std::string ManyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "-vf scale=" + std::to_string(i) + ":-2 -c:a copy\n";
    return text;
}
} // namespace

// Thousands of presets do not hold up the window: the drop-down takes the
// first 500, and its last entry searches them all.
TEST_F(Presets, ManyPresetsAreOfferedAtOnceAndFoundBySearch)
{
    MakeFolder(config);
    MakeFolder(config + "/quorvid");
    WriteFile(config + "/quorvid/commandlines.txt", ManyLines(8000));
    Restart();
    const std::vector<std::string> labels = Labels();
    ASSERT_EQ(labels.size(), 501u);
    EXPECT_EQ(labels[12], "-vf scale=0:-2 -c:a copy");
    EXPECT_EQ(labels[499], "-vf scale=487:-2 -c:a copy");
    EXPECT_EQ(labels[500], "More presets: search all 8012...");

    // Cancelled: the box keeps what it held.
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-an");
    size_t shown = 0;
    wxTEST_DIALOG(Choose(500), AnswerSearch("scale=79", wxID_CANCEL, &shown));
    EXPECT_EQ(shown, 111u);  // 79, 790-799 and 7900-7999
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-an");
    // Chosen: the box takes its switches, and the entry searches again.
    wxTEST_DIALOG(Choose(500), AnswerSearch("SCALE=7999:", wxID_OK, &shown));
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-vf scale=7999:-2 -c:a copy");
    wxTEST_DIALOG(Choose(500), AnswerSearch("Copy streams", wxID_OK, &shown));
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-vcodec copy -acodec copy");
}

// A presets file that cannot be read as a whole leaves the window as quick
// to start as ever, and the status bar names it and says why.
TEST_F(Presets, APresetsFileNotReadWholeIsNamedInTheStatusBar)
{
    MakeFolder(config);
    MakeFolder(config + "/quorvid");
    const std::string file = config + "/quorvid/commandlines.txt";
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::string status;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
         "The presets file " + file + " was not read: it is not a regular file."},
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0); },
         "The presets file " + file + " was not read: it is not a regular file."},
        {"1 MB of random bytes",
         [&] {
             std::string bytes(1024 * 1024 + 4096, '\0');
             std::mt19937 random(30);
             for (char& byte : bytes)
                 byte = char(random());
             WriteFile(file, bytes);
         },
         "Only the first 1 MB of the presets file " + file + " was read: the rest is ignored."},
        {"100 MB",
         [&] {
             WriteFile(file, "-an\n");
             ASSERT_EQ(truncate(file.c_str(), 100 * 1024 * 1024), 0);
         },
         "Only the first 1 MB of the presets file " + file + " was read: the rest is ignored."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unlink(file.c_str());
        c.make();
        Restart();
        EXPECT_EQ(U(StatusText()), c.status);
        EXPECT_LE(Labels().size(), 501u);
    }
}

// A saved presets file that is there but cannot be read is never replaced:
// saving says why and offers another file, or not to save.
TEST_F(Presets, SavingOverAnUnreadableSavedPresetsFileOffersAnotherFile)
{
    MakeFolder(config);
    MakeFolder(config + "/quorvid");
    const std::string file = config + "/quorvid/saved-presets.txt";
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    Restart();
    EXPECT_EQ(U(StatusText()), "The presets file " + file + " was not read: it is not a regular file.");
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c:v libx264 -crf 28");

    std::string question;
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Mine"), Answer(wxID_NO, &question));
    EXPECT_EQ(question, "The presets file " + file +
                            " cannot be read, so saving would replace the presets it holds.\n"
                            "It is not a regular file.\n\nSave the preset in another file?");
    EXPECT_EQ(U(StatusText()), "Preset \"Mine\" not saved.");

    const std::string elsewhere = tmp / "my presets.txt";
    wxTEST_DIALOG(Click(frame->SwitchesGroup().SavePresetButton()), AnswerName("Mine"), Answer(wxID_YES, &question),
                  wxExpectModal<PickerFileDialog>(W(elsewhere)));
    EXPECT_EQ(U(StatusText()), "Preset \"Mine\" saved in " + elsewhere + ".");
    EXPECT_EQ(ReadFile(elsewhere), "\xEF\xBB\xBFMine\t-c:v libx264 -crf 28\n");
    struct stat info;
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(ListFolder(config + "/quorvid"), std::vector<std::string>{"saved-presets.txt"});
    EXPECT_EQ(log->Errors(), std::vector<wxString>{});
}

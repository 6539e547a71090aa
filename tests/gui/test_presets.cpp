// The presets of the switches box as a user meets them: names in plain
// words in the drop-down, exactly the switches in the box, and presets of
// one's own that are saved, offered at the next start and deleted.
#include "tests/gui/presettest.h"

#include "app/core/presets.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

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
        EXPECT_EQ(U(frame->m_switchesCombo->GetValue()), U(switches[i]));
    }
    Choose(12);
    EXPECT_EQ(U(frame->m_switchesCombo->GetValue()), "-vf hflip -c:a copy");
    // Still a box to type in, and what it holds is what a job takes.
    frame->m_switchesCombo->SetValue("-c copy -an");
    frame->TransferDataFromWindow();
    EXPECT_EQ(U(frame->m_switches), "-c copy -an");
}

TEST_F(Presets, SavedPresetIsOfferedAtTheNextStartAndCanBeDeleted)
{
    const std::string name = "Small \xC3\x89" "cole clips, Part 10";
    const std::string switches = "-c:v libx264 -crf 28 -vf \"scale=640:-2\"";
    frame->m_switchesCombo->SetValue(W(switches));
    wxTEST_DIALOG(Click(frame->m_savePresetButton), AnswerName(name));
    EXPECT_EQ(U(StatusText()), "Preset \"" + name + "\" saved.");
    const std::string file = config + "/quorvid/saved-presets.txt";
    EXPECT_TRUE(FileExists(file));
    // Offered at once, after the built-ins, and the box keeps its text.
    EXPECT_EQ(Labels().at(12), name + " " + kDash + " " + switches);
    EXPECT_EQ(U(frame->m_switchesCombo->GetValue()), switches);

    Restart();
    ASSERT_EQ(Labels().size(), 13u);
    EXPECT_EQ(Labels()[12], name + " " + kDash + " " + switches);

    // A built-in preset cannot be deleted.
    Choose(0);
    frame->m_deletePresetButton->UpdateWindowUI();
    EXPECT_FALSE(frame->m_deletePresetButton->IsEnabled());

    Choose(12);
    EXPECT_EQ(U(frame->m_switchesCombo->GetValue()), switches);
    std::string question;
    // Answered No, nothing goes.
    wxTEST_DIALOG(Click(frame->m_deletePresetButton), Answer(wxID_NO, &question));
    EXPECT_EQ(question, "Delete the preset \"" + name + "\"?");
    EXPECT_EQ(Labels().size(), 13u);
    wxTEST_DIALOG(Click(frame->m_deletePresetButton), Answer(wxID_YES, &question));
    EXPECT_EQ(Labels().size(), 12u);
    Restart();
    EXPECT_EQ(Labels().size(), 12u);
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF");  // the byte-order mark alone
}

TEST_F(Presets, SavingAnExistingNameAsksBeforeReplacingIt)
{
    frame->m_switchesCombo->SetValue("-c copy");
    wxTEST_DIALOG(Click(frame->m_savePresetButton), AnswerName("Mine"));
    frame->m_switchesCombo->SetValue("-an -c:v copy");

    // No: the saved one stays as it was.
    std::string question;
    wxTEST_DIALOG(Click(frame->m_savePresetButton), AnswerName("Mine"), Answer(wxID_NO, &question));
    EXPECT_EQ(question, "A preset named \"Mine\" exists already. Replace it?");
    EXPECT_EQ(Labels().at(12), "Mine " + kDash + " -c copy");
    // Yes: replaced in its place, not added.
    wxTEST_DIALOG(Click(frame->m_savePresetButton), AnswerName("Mine"), Answer(wxID_YES, &question));
    ASSERT_EQ(Labels().size(), 13u);
    EXPECT_EQ(Labels()[12], "Mine " + kDash + " -an -c:v copy");

    // Saving again from the chosen preset offers its name.
    Choose(12);
    std::string offered;
    wxTEST_DIALOG(Click(frame->m_savePresetButton), AnswerName("", &offered));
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
    EXPECT_TRUE(U(frame->m_switchesCombo->GetValue()) == std::string(20000, 'q'));
}

// What presets offer the output field, and which field texts name an output.
#include "engine/settings/presetoutput.h"
#include "engine/settings/presets.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// U and W convert at the border between wxString and the UTF-8 literals of the tables.
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
} // namespace

TEST(PresetOutput, ExtensionIsReadAsTheJobReadsTheOutputName)
{
    // Without join the text is a suffix that goes after an input's name, so ".mp3" is an
    // extension. With join it is a whole file name, so ".mkv" is a name that starts with a dot and
    // has none. A dot in a folder's name does not count ("a.b/c"), a final dot gives nothing
    // ("_v1."), and of several dots the last decides.
    const struct
    {
        const char* text;
        bool join;
        const char* extension;
    } cases[] = {
        {"_h264.mp4", false, ".mp4"}, {".mp3", false, ".mp3"},   {"_bad", false, ""},
        {"", false, ""},              {"_v1.", false, ""},       {"joined.mp4", true, ".mp4"},
        {"joined", true, ""},         {".mkv", true, ""},        {"a.b/c", true, ""},
        {"_x/y.mkv", false, ".mkv"},  {"film.tar.mkv", true, ".mkv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(PresetOutput::ExtensionOf(W(c.text), c.join)), c.extension) << c.text << " join " << c.join;
}

TEST(PresetOutput, ProblemOnlyForTextWithoutAnExtension)
{
    const std::string refusal = "Add an extension such as .mkv: it chooses the output's format";
    EXPECT_EQ(U(PresetOutput::Problem("_bad", false)), refusal);
    EXPECT_EQ(U(PresetOutput::Problem("joined", true)), refusal);
    // An empty field is no problem, though it has no extension either; an empty answer means there
    // is nothing to report.
    EXPECT_TRUE(PresetOutput::Problem("", false).empty());
    EXPECT_TRUE(PresetOutput::Problem("_ok.mkv", false).empty());
    EXPECT_TRUE(PresetOutput::Problem("ok.mkv", true).empty());
}

TEST(PresetOutput, EveryBuiltInPresetNamesAnExtensionForEachKind)
{
    for (const NamedPreset& preset : NamedBuiltInPresets())
    {
        EXPECT_FALSE(PresetOutput::ExtensionOf(preset.output, false).empty()) << U(preset.name);
        const wxString join = PresetOutput::FieldText(preset, true);
        // A preset's output is a suffix, so for a join only its extension is used: "_h264.mp4"
        // would become "joined.mp4".
        EXPECT_EQ(join, "joined" + PresetOutput::ExtensionOf(preset.output, false)) << U(preset.name);
        EXPECT_EQ(PresetOutput::FieldText(preset, false), preset.output);
    }
    // A preset without an output offers nothing, rather than a bare "joined".
    EXPECT_TRUE(PresetOutput::FieldText({"", "-an", ""}, true).empty());
}

TEST(PresetOutput, AChoiceReplacesOnlyAnEmptyFieldOrThePreviousPresetsText)
{
    // The first argument is the field's present text, the second what the previous preset put
    // there. Equal texts mean the user has not changed it; "_mine.mp4" was typed, so it stays even
    // when there was no previous preset.
    EXPECT_TRUE(PresetOutput::MayReplace("", ""));
    EXPECT_TRUE(PresetOutput::MayReplace("", "_h264.mp4"));
    EXPECT_TRUE(PresetOutput::MayReplace("_h264.mp4", "_h264.mp4"));
    EXPECT_FALSE(PresetOutput::MayReplace("_mine.mp4", "_h264.mp4"));
    EXPECT_FALSE(PresetOutput::MayReplace("_mine.mp4", ""));
}

TEST(PresetOutput, ASavedPresetKeepsTheSuffixOrAJoinsExtension)
{
    EXPECT_EQ(U(PresetOutput::SavedOutput("_small.mp4", false)), "_small.mp4");
    // A join's file name belongs to that one job, so only ".webm" is kept, which also works as a
    // suffix later.
    EXPECT_EQ(U(PresetOutput::SavedOutput("film.webm", true)), ".webm");
    EXPECT_TRUE(PresetOutput::SavedOutput("_bad", false).empty());
}

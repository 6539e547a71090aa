// The store of the user's own presets, on real files in a temporary folder.
#include "app/core/userpresets.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<NamedPreset>& presets)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const NamedPreset& p : presets)
        out.emplace_back(U(p.name), U(p.switches));
    return out;
}
}

TEST(UserPresets, SavedPresetsComeBackInOrderWhateverTheirNames)
{
    TempDir tmp;
    // The folder does not exist yet: the first save makes it.
    const std::string path = tmp / "config/quorvid/saved-presets.txt";
    const std::vector<NamedPreset> saved = {
        {W("Small \xC3\x89" "cole clips"), W("-c:v libx264 -crf 28")},
        {W("tab\there, back\\slash \\t and a line\nbreak"), W("-vf \"drawtext=text='a\tb'\"")},
        {W("  -c copy  "), W("-c copy")},
        {W("Part 10 \xE2\x80\x94 " + std::string(190, 'x')), W(std::string(5000, 'y'))},
        // A name that begins with what looks like a byte-order mark.
        {W("\xEF\xBB\xBFmarked"), W("-an")},
    };
    {
        UserPresetStore store(W(path));
        wxString error;
        for (const NamedPreset& p : saved)
            ASSERT_TRUE(store.Put(p, error)) << U(error);
    }
    EXPECT_EQ(Pairs(UserPresetStore(W(path)).Load()), Pairs(saved));
    // One line each.
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

TEST(UserPresets, SavingAnExistingNameReplacesItInPlaceAndRemoveTakesOnlyThatOne)
{
    TempDir tmp;
    UserPresetStore store(W(tmp / "saved-presets.txt"));
    wxString error;
    ASSERT_TRUE(store.Put({"a", "-c copy"}, error));
    ASSERT_TRUE(store.Put({"b", "-an"}, error));
    EXPECT_TRUE(store.Contains("a"));
    EXPECT_FALSE(store.Contains("c"));
    ASSERT_TRUE(store.Put({"a", "-vn"}, error));
    EXPECT_EQ(Pairs(store.Load()), (std::vector<std::pair<std::string, std::string>>{{"a", "-vn"}, {"b", "-an"}}));
    ASSERT_TRUE(store.Remove({"a", "-vn"}, error));
    EXPECT_EQ(Pairs(store.Load()), (std::vector<std::pair<std::string, std::string>>{{"b", "-an"}}));
}

TEST(UserPresets, ADamagedFileKeepsEveryPresetThatCanBeRead)
{
    TempDir tmp;
    const std::string path = tmp / "saved-presets.txt";
    // Invalid UTF-8, a NUL, CR LF and lone CR ends, a line without a name,
    // a name without switches, blank lines and a 100,000-byte line.
    const std::string longSwitches(100000, 'z');
    WriteFile(path, std::string("good\t-c copy\r\n"
                                "caf\xE9\t-an\r") +
                        std::string("\xFF\xFE\0junk\n", 8) +
                        "-vf hflip\n"
                        "only a name\t\n"
                        "\n\n"
                        "long\t" + longSwitches + "\n"
                        "last\t-vn");
    UserPresetStore store(W(path));
    const std::vector<NamedPreset> presets = store.Load();
    ASSERT_EQ(presets.size(), 7u);
    EXPECT_EQ(U(presets[0].name), "good");
    EXPECT_EQ(U(presets[0].switches), "-c copy");
    EXPECT_EQ(U(presets[1].name), "caf\xC3\xA9");  // read as Latin-1
    EXPECT_EQ(U(presets[1].switches), "-an");
    EXPECT_NE(U(presets[2].switches).find("junk"), std::string::npos);
    EXPECT_TRUE(presets[3].name.empty());
    EXPECT_EQ(U(presets[3].switches), "-vf hflip");
    // Its tab was a blank at the line's end: the text alone is left.
    EXPECT_EQ(U(presets[4].switches), "only a name");
    EXPECT_EQ(U(presets[5].name), "long");
    EXPECT_EQ(U(presets[5].switches), longSwitches);
    EXPECT_EQ(U(presets[6].name), "last");  // no line end after it
    EXPECT_EQ(U(presets[6].switches), "-vn");

    // A save keeps them all and adds the new one.
    wxString error;
    ASSERT_TRUE(store.Put({"new", "-sn"}, error)) << U(error);
    const std::vector<NamedPreset> after = store.Load();
    ASSERT_EQ(after.size(), 8u);
    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ(after[i].name, presets[i].name) << i;
        EXPECT_EQ(after[i].switches, presets[i].switches) << i;
    }
    EXPECT_EQ(U(after[7].name), "new");
}

TEST(UserPresets, AMissingOrUnreadableFileGivesNothingAndNoError)
{
    TempDir tmp;
    EXPECT_TRUE(UserPresetStore(W(tmp / "none.txt")).Load().empty());
    // A folder where the file should be.
    ASSERT_EQ(mkdir((tmp / "folder.txt").c_str(), 0700), 0);
    EXPECT_TRUE(UserPresetStore(W(tmp / "folder.txt")).Load().empty());
}

TEST(UserPresets, ASaveReplacesTheFileAtomicallyAndAFailedOneLeavesItAsItWas)
{
    TempDir tmp;
    const std::string folder = tmp / "cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/saved-presets.txt";
    UserPresetStore store(W(path));
    wxString error;
    ASSERT_TRUE(store.Put({"a", "-c copy"}, error));
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // A reader holding the old file keeps reading the old text: the new one
    // is a new file renamed over it, never the old one rewritten.
    const std::string oldText = ReadFile(path);
    ASSERT_EQ(link(path.c_str(), (tmp / "held").c_str()), 0);
    ASSERT_TRUE(store.Put({"b", "-an"}, error));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadFile(tmp / "held"), oldText);
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"saved-presets.txt"});

    EXPECT_TRUE(error.empty()) << U(error);
}

// A save that fails says where and why, in the system's words, and leaves
// the file as it was.
TEST(UserPresets, AFailedSaveSaysWhyAndLeavesTheFileAsItWas)
{
    TempDir tmp;
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);  // reachable for an ordinary user
    const std::string folder = tmp / "cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
    const std::string path = folder + "/saved-presets.txt";
    wxString error;
    ASSERT_TRUE(UserPresetStore(W(path)).Put({"a", "-c copy"}, error)) << U(error);
    const std::string saved = ReadFile(path);
    WriteFile(tmp / "not-a-folder", "x");

    const struct Case
    {
        const char* what;
        std::string path;
        size_t sizeLimit;   // the largest file the save may write; 0: no limit
        bool lockedFolder;  // the folder may not take a new file
        int code;  // the system's error
    } cases[] = {
        {"a file where the folder would have to be", tmp / "not-a-folder/saved-presets.txt", 0, false,
         EEXIST},
        {"a full disk", path, 4, false, EFBIG},
        {"a folder that cannot take the new file", path, 0, true, EACCES},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.lockedFolder)
        {
            ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
        }
        bool put = true;
        error.clear();
        {
            const AsOrdinaryUser user;
            const FileSizeLimit limit(c.sizeLimit);
            put = UserPresetStore(W(c.path)).Put({"c", "-vn"}, error);
        }
        chmod(folder.c_str(), 0700);
        EXPECT_FALSE(put);
        EXPECT_EQ(U(error), "Could not save the presets file " + c.path + ".\n" + std::strerror(c.code));
        EXPECT_EQ(ReadFile(path), saved);
        EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"saved-presets.txt"});
        EXPECT_EQ(ReadFile(tmp / "not-a-folder"), "x");
    }
}

TEST(UserPresets, LinesEncodeAndDecodeBackToTheSamePreset)
{
    const NamedPreset cases[] = {
        {"plain", "-c copy"},
        {"a\\tb", "x\\\\y"},
        {"\t\n\r\\", "\\n"},
        {"", "-an"},
        {"trailing backslash\\", "-vn\\"},
        {"  blanks around  ", "  -c copy  "},
    };
    for (const NamedPreset& p : cases)
    {
        const NamedPreset back = DecodePresetLine(EncodePresetLine(p));
        EXPECT_EQ(back.name, p.name) << U(p.name);
        EXPECT_EQ(back.switches, p.switches) << U(p.name);
    }
    // A line written by hand, without a tab, is a preset without a name.
    EXPECT_EQ(U(DecodePresetLine("-c copy").switches), "-c copy");
    EXPECT_TRUE(DecodePresetLine("-c copy").name.empty());
}

TEST(UserPresets, AFirstNameThatBeginsWithAByteOrderMarkKeepsIt)
{
    TempDir tmp;
    UserPresetStore store(W(tmp / "saved-presets.txt"));
    wxString error;
    const NamedPreset marked = {W("\xEF\xBB\xBF" "marked"), "-an"};
    ASSERT_TRUE(store.Put(marked, error)) << U(error);
    const std::vector<NamedPreset> presets = store.Load();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, marked.name);
}

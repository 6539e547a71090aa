// The store of the user's own presets, on real files in a temporary folder.
#include "engine/files/lockfile.h"
#include "engine/settings/userpresets.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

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
        {"with its output", "-c:v libx264", "_h264.mp4"},
        {"sound only", "-vn -acodec libmp3lame", ".mp3"},
        {"tab in switches", "-a\t-b", "_x.mkv"},
    };
    for (const NamedPreset& p : cases)
    {
        const NamedPreset back = DecodePresetLine(EncodePresetLine(p));
        EXPECT_EQ(back.name, p.name) << U(p.name);
        EXPECT_EQ(back.switches, p.switches) << U(p.name);
        EXPECT_EQ(back.output, p.output) << U(p.name);
    }
    // Lines written by hand with raw tabs in the switches: a last field is
    // the output only when it names an extension with a letter.
    const struct
    {
        const char* line;
        const char* switches;
        const char* output;
    } handWritten[] = {
        {"n\t-af\tvolume=1.5", "-af\tvolume=1.5", ""},
        {"n\t-c\tcopy", "-c\tcopy", ""},
        {"n\t-c copy\t_copy.mkv", "-c copy", "_copy.mkv"},
        {"n\t-vf\tscale=1:2 _a.mp4", "-vf\tscale=1:2 _a.mp4", ""},
    };
    for (const auto& c : handWritten)
    {
        const NamedPreset read = DecodePresetLine(W(c.line));
        EXPECT_EQ(U(read.switches), c.switches) << c.line;
        EXPECT_EQ(U(read.output), c.output) << c.line;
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

// A save changes one line: every other line of the file, odd ones too,
// is written back with its own bytes (line ends become LF).
TEST(UserPresets, EveryOtherLineSurvivesASaveByteForByte)
{
    TempDir tmp;
    const std::string path = tmp / "saved-presets.txt";
    const std::vector<std::string> lines = {
        "first\t-c copy",
        "a name and a tab only\t",
        "",
        "   ",
        "caf\xE9 in Latin-1\t-an",
        std::string("odd \xFF\xFE\0\x01 bytes\t-vn", 19),
        "no tab at all",
        "long\t" + std::string(200000, 'z'),
        "mine\t-old",
        "last\t-sn",
    };
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        text += line + (line.size() % 2 ? "\r\n" : "\n");
    WriteFile(path, text);
    auto expected = [&](std::vector<std::string> want) {
        std::string file = "\xEF\xBB\xBF";
        for (const std::string& line : want)
            file += line + "\n";
        return file;
    };

    UserPresetStore store(W(path));
    wxString error;
    ASSERT_TRUE(store.Put({"new", "-crf 20"}, error)) << U(error);
    std::vector<std::string> want = lines;
    want.push_back("new\t-crf 20");
    EXPECT_TRUE(ReadFile(path) == expected(want));
    // Replaced in its place.
    ASSERT_TRUE(store.Put({"mine", "-new"}, error)) << U(error);
    want[8] = "mine\t-new";
    EXPECT_TRUE(ReadFile(path) == expected(want));
    ASSERT_TRUE(store.Remove({"first", "-c copy"}, error)) << U(error);
    want.erase(want.begin());
    EXPECT_TRUE(ReadFile(path) == expected(want));
    EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"saved-presets.txt"});
}

// A presets file that is there but cannot be read is never replaced: the
// save says which file and why, and leaves everything as it was.
TEST(UserPresets, AFileThatCannotBeReadIsNeverReplaced)
{
    TempDir tmp;
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);  // reachable for an ordinary user
    const std::string folder = tmp / "cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
    const std::string locked = folder + "/locked.txt";
    WriteFile(locked, "a\t-c copy\nb\t-an\nc\t-vn\n");
    ASSERT_EQ(chown(locked.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo.txt").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.txt").c_str()), 0);
    ASSERT_EQ(mkdir((folder + "/folder.txt").c_str(), 0755), 0);
    const std::vector<std::string> before = ListFolder(folder);

    const struct
    {
        const char* name;
        std::string reason;
    } cases[] = {
        {"locked.txt", std::strerror(EACCES)},
        {"fifo.txt", "It is not a regular file."},
        {"zero.txt", "It is not a regular file."},
        {"folder.txt", std::strerror(EISDIR)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        PresetStoreError put, removed;
        bool saved, deleted;
        {
            const AsOrdinaryUser user;
            UserPresetStore store(W(path));
            saved = store.Put({"d", "-sn"}, put);
            deleted = store.Remove({"a", "-c copy"}, removed);
        }
        EXPECT_FALSE(saved);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(put.kind, PresetStoreError::Unreadable);
        EXPECT_EQ(removed.kind, PresetStoreError::Unreadable);
        EXPECT_EQ(U(put.message), "The presets file " + path +
                                      " cannot be read, so saving would replace the presets it holds.\n" + c.reason);
        EXPECT_EQ(ListFolder(folder), before);
    }
    struct stat info;
    ASSERT_EQ(stat(locked.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0u);
    EXPECT_EQ(ReadFile(locked), "a\t-c copy\nb\t-an\nc\t-vn\n");
}

// Programs saving at the same moment lose nothing: each save reads the
// file again under the lock, so what the others saved meanwhile stays.
TEST(UserPresets, ProgramsSavingAtOnceLoseNothing)
{
    TempDir tmp;
    const std::string path = tmp / "cfg/saved-presets.txt";
    wxString error;
    ASSERT_TRUE(UserPresetStore(W(path)).Put({"there before", "-c copy"}, error)) << U(error);
    const int programs = 4, saves = 40;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < programs; ++p)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(start[1]);
            char go;
            // All begin together, once the last one is there.
            if (read(start[0], &go, 1) != 0)
                _exit(3);
            UserPresetStore store(W(path));
            wxString why;
            for (int s = 0; s < saves; ++s)
                if (!store.Put({wxString::Format("p%d-%d", p, s), wxString::Format("-crf %d", s)}, why))
                    _exit(1);
            // One of its own replaced, one removed.
            if (!store.Put({wxString::Format("p%d-0", p), "-replaced"}, why) ||
                !store.Remove({wxString::Format("p%d-1", p), "-crf 1"}, why))
                _exit(2);
            _exit(0);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    using Set = std::set<std::pair<std::string, std::string>>;
    Set expected = {{"there before", "-c copy"}};
    for (int p = 0; p < programs; ++p)
        for (int s = 0; s < saves; ++s)
            if (s != 1)
                expected.insert({"p" + std::to_string(p) + "-" + std::to_string(s),
                                 s == 0 ? "-replaced" : "-crf " + std::to_string(s)});
    const auto loaded = Pairs(UserPresetStore(W(path)).Load());
    EXPECT_EQ(loaded.size(), expected.size());
    EXPECT_EQ(Set(loaded.begin(), loaded.end()), expected);
    EXPECT_EQ(ListFolder(tmp / "cfg"), std::vector<std::string>{"saved-presets.txt"});
}

// A save waits for another program's, but not for ever.
TEST(UserPresets, ASaveWaitsForTheLockAndGivesUpSayingWhy)
{
    TempDir tmp;
    const std::string path = tmp / "saved-presets.txt";
    UserPresetStore store(W(path));
    store.SetLockWait(300);
    wxString error;
    ASSERT_TRUE(store.Put({"a", "-an"}, error)) << U(error);
    const std::string saved = ReadFile(path);
    {
        LockFile held;
        ASSERT_EQ(held.Take(W(path), 0), LockFile::Locked);
        PresetStoreError busy;
        EXPECT_FALSE(store.Put({"b", "-vn"}, busy));
        EXPECT_EQ(busy.kind, PresetStoreError::Busy);
        EXPECT_EQ(U(busy.message), "Could not save the presets file " + path + ": another program kept it locked.");
        EXPECT_EQ(ReadFile(path), saved);
    }
    ASSERT_TRUE(store.Put({"b", "-vn"}, error)) << U(error);
    const std::vector<std::pair<std::string, std::string>> both = {{"a", "-an"}, {"b", "-vn"}};
    EXPECT_EQ(Pairs(store.Load()), both);
    EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{"saved-presets.txt"});
}

// The file may have the longest name the folder takes: the names of its
// lock and of the new file beside it are shortened to fit.
TEST(UserPresets, SavesUnderTheLongestName)
{
    TempDir tmp;
    std::string name;
    while (name.size() + 3 <= 255)
        name += "\xE6\x97\xA5";
    name.insert(0, 255 - name.size(), 'p');
    UserPresetStore store(W(tmp / name));
    wxString error;
    ASSERT_TRUE(store.Put({"a", "-an"}, error)) << U(error);
    ASSERT_TRUE(store.Put({"b", "-vn"}, error)) << U(error);
    EXPECT_EQ(store.Load().size(), 2u);
    EXPECT_EQ(ListFolder(tmp.path()), std::vector<std::string>{name});
}

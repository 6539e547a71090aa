// Turning dropped and given names into input-list entries, on real files.

#include "engine/files/inputfiles.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Reads the bytes as UTF-8 whatever the locale, which the implicit conversion from a narrow string
// would not promise.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

wxArrayString A(const std::vector<std::string>& items)
{
    wxArrayString array;
    for (const std::string& item : items)
        array.push_back(W(item));
    return array;
}

// Turns the result back into plain strings, so a failed comparison prints the names in readable
// form.
std::vector<std::string> V(const wxArrayString& array)
{
    std::vector<std::string> items;
    for (const wxString& item : array)
        items.push_back(item.utf8_string());
    return items;
}

TEST(InputFiles, RelativeNamesAreTakenFromTheWorkingFolder)
{
    struct Case
    {
        const char* name;
        const char* folder;
        const char* path;
    };
    // The folder goes in front with exactly one slash, and leading "./" steps fall away:
    // ".//./sub/a.mp4" in "/w" becomes "/w/sub/a.mp4". A ".." is kept as it stands, since
    // "/w/x/../a.mp4" and "/w/a.mp4" are different files when x is a link to a folder elsewhere.
    // "~" and "$HOME" are ordinary characters of a name.
    const Case cases[] = {
        {"a.mp4", "/w", "/w/a.mp4"},
        {"./a.mp4", "/w/", "/w/a.mp4"},
        {".//./sub/a.mp4", "/w", "/w/sub/a.mp4"},
        {"../a.mp4", "/w/x", "/w/x/../a.mp4"},
        {"~/a.mp4", "/w", "/w/~/a.mp4"},
        {"$HOME.mp4", "/w", "/w/$HOME.mp4"},
        {"/abs/a.mp4", "/w", "/abs/a.mp4"},
        {".hidden", "/w", "/w/.hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteInputPath(W(c.name), W(c.folder)), W(c.path)) << c.name;
}

// GoogleTest builds a new fixture object for each test, so every test starts with a temporary
// folder of its own.
class InputFilesOnDisk : public ::testing::Test
{
protected:
    // Returns the full path, so one value serves both as a name to pass in and as the entry
    // expected back.
    std::string Make(const std::string& name)
    {
        WriteFile(tmp / name, "x");
        return tmp / name;
    }
    std::string Folder(const std::string& name)
    {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(mkdir((tmp / name).c_str(), 0755), 0);
        return tmp / name;
    }
    TempDir tmp;
};

TEST_F(InputFilesOnDisk, RegularFilesOnlyFromTheCommandLine)
{
    const std::string file = Make("a.mp4");
    const std::string folder = Folder("folder");
    ASSERT_EQ(symlink(file.c_str(), (tmp / "link.mp4").c_str()), 0);
    // The two links tell whether the target decides: the one to a real file is expected among the
    // files, the dangling one among the skipped. /dev/null exists but is a device, so existing is
    // not enough.
    ASSERT_EQ(symlink((tmp / "gone").c_str(), (tmp / "dangling.mp4").c_str()), 0);
    wxArrayString files, skipped;
    SplitRegularFiles(A({file, tmp / "missing.mp4", folder, tmp / "link.mp4", tmp / "dangling.mp4", "/dev/null"}),
                      files, skipped);
    EXPECT_EQ(V(files), (std::vector<std::string>{file, tmp / "link.mp4"}));
    EXPECT_EQ(V(skipped),
              (std::vector<std::string>{tmp / "missing.mp4", folder, tmp / "dangling.mp4", "/dev/null"}));
}

TEST_F(InputFilesOnDisk, ADroppedFolderGivesTheVisibleFilesDirectlyInside)
{
    const std::string parts = Folder("parts");
    std::vector<std::string> expected;
    // Twelve files, because from Part 10 on the order by value differs from the order by bytes,
    // which would put Part 10 before Part 2. The expected list is built in order of value.
    for (int i = 1; i <= 12; ++i)
    {
        const std::string name = "parts/Part " + std::to_string(i) + ".mp4";
        Make(name);
        expected.push_back(tmp / name);
    }
    Make("parts/.hidden.mp4");
    Folder("parts/sub");
    Make("parts/sub/deeper.mp4");
    ASSERT_EQ(symlink((tmp / "parts/Part 1.mp4").c_str(), (tmp / "parts/zlink.mp4").c_str()), 0);
    // This link to a folder, the dangling link, the hidden file and the subfolder appear in
    // neither expected list: what is passed over inside a dropped folder is not reported as
    // skipped. Only a name that was itself dropped, such as the missing one, is.
    ASSERT_EQ(symlink((tmp / "parts/sub").c_str(), (tmp / "parts/zfolderlink").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "nowhere").c_str(), (tmp / "parts/zdangling").c_str()), 0);
    // A socket is neither a regular file nor a folder.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tmp / "parts/zsocket";
    // Strictly less leaves room for the closing zero, which the zero-initialised address already
    // holds after the copied bytes.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder; the call to socket alone leaves
    // nothing on disk.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Comes last among the folder's files because "zlink" sorts after every "Part".
    expected.push_back(tmp / "parts/zlink.mp4");
    const std::string loose = Make("loose.mp4");

    wxArrayString files, skipped;
    ExpandDroppedNames(A({loose, parts, tmp / "missing"}), files, skipped);
    // Closing does not remove the socket's entry, so the second expansion below still meets it.
    close(sock);
    // The loose file was dropped before the folder, and names keep the order in which they were
    // dropped.
    expected.insert(expected.begin(), loose);
    EXPECT_EQ(V(files), expected);
    EXPECT_EQ(V(skipped), std::vector<std::string>{tmp / "missing"});

    // Trailing slash as some programs send folders.
    files.clear();
    skipped.clear();
    ExpandDroppedNames(A({parts + "/"}), files, skipped);
    // Twelve parts and the link to a file make 13. The check is fatal because the next line reads
    // the first entry.
    ASSERT_EQ(files.size(), 13u);
    EXPECT_EQ(files[0], W(parts + "/Part 1.mp4"));
}

TEST_F(InputFilesOnDisk, MergeKeepsOneEntryPerFileInNaturalOrder)
{
    // The capital file's variable is called A_ so that the helper A can still be called below.
    const std::string p10 = Make("Part 10.mp4"), p2 = Make("Part 2.mp4"), a = Make("a.mp4"), A_ = Make("A.mp4");
    ASSERT_EQ(symlink(p2.c_str(), (tmp / "alias.mp4").c_str()), 0);
    // A hard link has no target to follow: it is a second name of the same file, and resolving
    // paths would not reveal that. Only the file's identity on disk does.
    ASSERT_EQ(link(p10.c_str(), (tmp / "hard.mp4").c_str()), 0);
    wxArrayString list = A({p10});
    std::vector<DuplicateName> duplicates;
    const wxArrayString added =
        MergeInputFiles(list, A({p2, p10, tmp / "alias.mp4", tmp / "hard.mp4", a, A_, tmp / "./a.mp4",
                                 tmp / "gone.mp4", tmp / "gone.mp4"}),
                        false, &duplicates);
    // a.mp4 and A.mp4 are two files (case-sensitive file system); the alias,
    // the hard link and the second spelling of a.mp4 are files already listed.
    EXPECT_EQ(V(added), (std::vector<std::string>{p2, a, A_, tmp / "gone.mp4"}));
    // The added names above stay in the order given, while the list itself is sorted: Part 2 lands
    // before Part 10, which was there first. gone.mp4 does not exist and still gets one entry,
    // though it was given twice.
    EXPECT_EQ(V(list), (std::vector<std::string>{A_, a, tmp / "gone.mp4", p2, p10}));
    // Each name left out under another name is told with the entry it
    // duplicates; the same name given twice is not a second file at all.
    std::vector<std::pair<std::string, std::string>> told;
    for (const DuplicateName& d : duplicates)
        told.emplace_back(d.given.utf8_string(), d.listed.utf8_string());
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{
                        {tmp / "alias.mp4", p2}, {tmp / "hard.mp4", p10}, {tmp / "./a.mp4", a}}));
}

TEST_F(InputFilesOnDisk, ALinkGivenWithItsFileGivesWay)
{
    // As a shell lists a folder: the link's name comes first.
    const std::string real = Make("z song.mp3");
    ASSERT_EQ(symlink(real.c_str(), (tmp / "a link.mp3").c_str()), 0);
    wxArrayString list;
    std::vector<DuplicateName> duplicates;
    const wxArrayString added = MergeInputFiles(list, A({tmp / "a link.mp3", real}), false, &duplicates);
    // The real name takes the place of the link although the link came first, and the link is then
    // the one reported as left out.
    EXPECT_EQ(V(added), std::vector<std::string>{real});
    EXPECT_EQ(V(list), std::vector<std::string>{real});
    ASSERT_EQ(duplicates.size(), 1u);
    EXPECT_EQ(duplicates[0].given.utf8_string(), tmp / "a link.mp3");
    EXPECT_EQ(duplicates[0].listed.utf8_string(), real);
    // A link to a file listed before stays out, the listed name stays.
    MergeInputFiles(list, A({tmp / "a link.mp3"}), false, &duplicates);
    // The list is the only thing checked here, as duplicates was not cleared and still holds the
    // entry of the first merge.
    EXPECT_EQ(V(list), std::vector<std::string>{real});
}

TEST_F(InputFilesOnDisk, MergeAppendsOnceTheListIsArrangedByHand)
{
    const std::string z = Make("z.mp4"), b = Make("b.mp4"), a = Make("a.mp4");
    wxArrayString list = A({z, b});
    // The argument true stands for a list arranged by hand. Sorting would give a, b, z; instead z
    // and b keep their places and a goes to the end. The z given again adds nothing.
    MergeInputFiles(list, A({a, z}), true);
    EXPECT_EQ(V(list), (std::vector<std::string>{z, b, a}));
}
}

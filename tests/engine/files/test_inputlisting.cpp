// Listing names as input files, on the caller's thread and on a thread of
// its own, on real files.

#include "engine/files/inputlisting.h"
#include "engine/files/naturalorder.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

wxArrayString A(const std::vector<std::string>& items)
{
    wxArrayString array;
    for (const std::string& item : items)
        array.push_back(W(item));
    return array;
}

std::vector<std::string> V(const wxArrayString& array)
{
    std::vector<std::string> items;
    for (const wxString& item : array)
        items.push_back(item.utf8_string());
    return items;
}

// `count` empty files "Clip N.mp4" in `folder`, made for the test.
std::vector<std::string> MakeClips(const std::string& folder, int count)
{
    // The folder has to exist before the clips are written into it.
    mkdir(folder.c_str(), 0755);
    std::vector<std::string> paths;
    // Numbers start at 1 but indexes at 0, so paths[10] is "Clip 11.mp4".
    for (int i = 1; i <= count; ++i)
    {
        paths.push_back(folder + "/Clip " + std::to_string(i) + ".mp4");
        WriteFile(paths.back(), "");
    }
    return paths;
}

TEST(InputListing, NamesAreCheckedMergedAndOrderedAsAsked)
{
    TempDir tmp;
    const std::vector<std::string> clips = MakeClips(tmp / "in", 3);
    const std::string folder = tmp / "in";
    const std::string missing = tmp / "missing.mp4";
    ASSERT_EQ(symlink(clips[0].c_str(), (tmp / "link.mp4").c_str()), 0);
    struct Case
    {
        const char* what;
        std::vector<std::string> list, names;
        NameCheck check;
        ListOrder order;
        std::vector<std::string> listed, added, skipped;
        // Only the number of duplicates is compared here, not which name was matched with which
        // entry.
        size_t duplicates;
    };
    // With a list arranged by hand, the check decides how the additions are ordered among
    // themselves. Given Clip 2 and then Clip 1, picked names are appended as Clip 1, Clip 2, while
    // dropped ones keep the order given. In the last case the folder yields Clip 1 again under its
    // listed name, which is no duplicate; link.mp4 is another name for it and makes the count 1.
    const Case cases[] = {
        {"picked, in natural order", {clips[2]}, {clips[1], clips[0]}, NameCheck::Picked, ListOrder::Natural,
         {clips[0], clips[1], clips[2]}, {clips[0], clips[1]}, {}, 0},
        {"picked, after a list arranged by hand", {clips[2]}, {clips[1], clips[0]}, NameCheck::Picked,
         ListOrder::AddedAtTheEnd, {clips[2], clips[0], clips[1]}, {clips[0], clips[1]}, {}, 0},
        {"dropped, after a list arranged by hand", {clips[2]}, {clips[1], clips[0]}, NameCheck::Dropped,
         ListOrder::AddedAtTheEnd, {clips[2], clips[1], clips[0]}, {clips[1], clips[0]}, {}, 0},
        {"named on the command line", {}, {missing, clips[1], folder}, NameCheck::RegularFiles, ListOrder::Natural,
         {clips[1]}, {clips[1]}, {missing, folder}, 0},
        {"a dropped folder and a second name of a listed file", {clips[0]}, {folder, tmp / "link.mp4", missing},
         NameCheck::Dropped, ListOrder::Natural, {clips[0], clips[1], clips[2]}, {clips[1], clips[2]}, {missing}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ListedInputs listed = ListInputs(A(c.list), A(c.names), c.check, c.order);
        EXPECT_EQ(V(listed.list), c.listed);
        EXPECT_EQ(V(listed.added), c.added);
        EXPECT_EQ(V(listed.skipped), c.skipped);
        EXPECT_EQ(listed.duplicates.size(), c.duplicates);
    }
}

TEST(InputListing, OnItsOwnThreadItListsWhatTheCallersThreadWould)
{
    TempDir tmp;
    const std::vector<std::string> clips = MakeClips(tmp / "many", 3000);
    const wxArrayString dropped = A({tmp / "many"});
    // Both clips also lie in the dropped folder, so of its 3000 files only 2998 are new.
    const wxArrayString listed = A({clips[10], clips[2000]});
    InputListing listing(listed, dropped, NameCheck::Dropped, ListOrder::Natural);
    // Fatal, because the result below may only be read once the listing has finished. The 30
    // seconds are a generous upper limit for slow machines, not an expected time.
    ASSERT_TRUE(listing.Finished(std::chrono::seconds(30)));
    // At least 3000, one for each file; the test leaves open whether the count takes in more than
    // that.
    EXPECT_GE(listing.Looked(), 3000u);
    const ListedInputs& result = listing.Result();
    // The same request run on this thread serves as the reference, so both ways must end in the
    // same list.
    EXPECT_EQ(V(result.list), V(ListInputs(listed, dropped, NameCheck::Dropped, ListOrder::Natural).list));
    ASSERT_EQ(result.list.size(), 3000u);
    EXPECT_EQ(result.list[1], W(clips[1]));
    EXPECT_EQ(result.added.size(), 2998u);
    // The two clips listed before come back from the folder under the same names, which does not
    // count as a duplicate.
    EXPECT_EQ(result.duplicates.size(), 0u);
    // Natural order: Clip 2 before Clip 10.
    wxArrayString sorted = result.list;
    NaturalSort(sorted);
    EXPECT_EQ(V(sorted), V(result.list));
}

TEST(InputListing, DroppedBeforeItEndsItStopsAndWaitsForNothing)
{
    TempDir tmp;
    MakeClips(tmp / "many", 5000);
    // The clock starts after the 5000 files are made, so that only the listing's own life is
    // measured.
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner braces end the object's life at once. Its destructor therefore runs inside the
        // measured time, and waiting there for the whole folder to be listed would show.
        InputListing listing(wxArrayString(), A({tmp / "many"}), NameCheck::Dropped, ListOrder::Natural);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.05);
}

TEST(InputListing, OnlyFewNamesAndSmallFoldersAreQuick)
{
    TempDir tmp;
    const std::vector<std::string> few = MakeClips(tmp / "few", 5);
    MakeClips(tmp / "many", 250);
    std::vector<std::string> names;
    // The same name 300 times over: what counts is how many names are given, not how many files
    // they stand for.
    for (int i = 0; i < 300; ++i)
        names.push_back(few[0]);
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        NameCheck check;
        size_t listed;
        bool quick;
    };
    // A folder's contents matter only when the check looks into it: the folder of 250 files is not
    // quick when dropped, but is when taken as a plain name. The length of the existing list
    // counts too, so a single file added to 10000 entries is not quick. The cases leave the exact
    // limits open.
    const Case cases[] = {
        {"a few files", few, NameCheck::Dropped, 0, true},
        {"a small folder", {tmp / "few"}, NameCheck::Dropped, 0, true},
        {"a folder of 250 files", {tmp / "many"}, NameCheck::Dropped, 0, false},
        {"a folder taken as a name", {tmp / "many"}, NameCheck::RegularFiles, 0, true},
        {"300 names", names, NameCheck::Picked, 0, false},
        {"a file added to a long list", {few[0]}, NameCheck::Picked, 10000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsQuickListing(A(c.names), c.check, c.listed), c.quick);
    }
}
} // namespace

// Output names at scale: the list's Output column for 10,000 rows (from
// the list's change to its last row's name, the refresh's short delay
// included), and a folder tree of 10,000 files in 500 folders found and
// listed (from the folder to the rows shown).
//
// QUORVID_BENCH_ROWS (10000), QUORVID_BENCH_FOLDERS (500),
// QUORVID_BENCH_COLUMN_LIMIT (1 s) and QUORVID_BENCH_TREE_LIMIT (2 s)
// change the run.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"

#include "ui/mainwindow/inputfilespanel.h"
#include "ui/mainwindow/switchespanel.h"
#include "ui/widgets/inputlist.h"
#include "engine/files/inputfiles.h"


#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
class OutputNamesBench : public ExecuteTest
{
protected:
    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }
    bool LastRowNamed(size_t rows) const
    {
        return List()->GetCount() == rows && !List()->CellText(rows - 1, InputFileList::OutputColumn).empty();
    }
};
}

TEST_F(OutputNamesBench, TheOutputColumnFillsAndATreeIsAddedInTime)
{
    const size_t rows = static_cast<size_t>(EnvNumber("QUORVID_BENCH_ROWS", 10000));
    const size_t folders = static_cast<size_t>(EnvNumber("QUORVID_BENCH_FOLDERS", 500));
    const double columnLimit = EnvNumber("QUORVID_BENCH_COLUMN_LIMIT", 1.0);
    const double treeLimit = EnvNumber("QUORVID_BENCH_TREE_LIMIT", 2.0);

    // A tree of `rows` empty clips in `folders` folders, two levels deep.
    const std::string root = tmp / "Shows";
    MakeFolder(root);
    std::vector<std::string> files;
    for (size_t f = 0; f < folders; ++f)
    {
        const std::string show = root + "/Show " + std::to_string(f / 20);
        if (f % 20 == 0)
            MakeFolder(show);
        const std::string season = show + "/Season " + std::to_string(f % 20 + 1);
        MakeFolder(season);
        for (size_t i = f * rows / folders; i < (f + 1) * rows / folders; ++i)
        {
            files.push_back(season + "/Episode " + std::to_string(i) + ".mp4");
            WriteFile(files.back(), "");
        }
    }
    SetOutputFolder(tmp / "out");
    Settings("_x.mkv", "-c copy");
    frame->SwitchesGroup().NamePatternText()->SetValue("{path}/{n:05} {name}.mkv");

    // The tree's files found and listed, as a folder added with its subfolders would be.
    auto start = std::chrono::steady_clock::now();
    wxArrayString found, roots, skipped;
    ExpandFolderTree(W(root), found, roots, skipped);
    frame->InputFiles().SetFiles(found);
    frame->InputFiles().ShowFiles();
    const double tree = Seconds(start);
    ASSERT_EQ(List()->GetCount(), rows);

    // The Output column after a change of the whole list (the tree's add).
    ASSERT_TRUE(WaitFor([&] { return LastRowNamed(rows); }, 30000));
    frame->InputFiles().Clear();
    frame->InputFiles().ShowFiles();
    PumpEvents(300);
    SetInputs(files);
    start = std::chrono::steady_clock::now();
    frame->InputFiles().ShowFiles();
    ASSERT_TRUE(WaitFor([&] { return LastRowNamed(rows); }, 30000));
    const double column = Seconds(start);

    std::printf("tree of %zu files in %zu folders added in %.3f s (limit %.1f)\n", rows, folders, tree, treeLimit);
    std::printf("Output column for %zu rows filled in %.3f s (limit %.1f)\n", rows, column, columnLimit);
    std::fflush(stdout);
    EXPECT_LE(tree, treeLimit);
    EXPECT_LE(column, columnLimit);
}

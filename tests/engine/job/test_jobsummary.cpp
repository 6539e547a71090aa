// The heading and the summary that end an Execute.

#include "engine/job/jobsummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The heading depends on the result code alone. 254 is tried as the nearest neighbour of 255, and
// 1 and 69 show that a failing code still reads as complete.
TEST(JobHeading, TerminatedOnlyFor255)
{
    EXPECT_EQ(JobHeading(255), "Execution terminated.");
    for (int result : {0, 1, 69, 254})
        EXPECT_EQ(JobHeading(result), "Execution complete.") << result;
}

// One job's counts with the full text expected for them.
struct SummaryRow
{
    int processed;
    int failed;
    int cancelled;
    // This goes to JobHeading and not to JobSummary, which sees just the heading made from it.
    int result;
    const char* summary;
    int skipped = 0;  // outputs the user kept
};

// The expected texts are compared whole, so blank lines, trailing blanks and the order of the
// lines are part of what is tested.
TEST(JobSummary, Rows)
{
    // The lines come in a fixed order: processed, skipped, failed, cancelled. The processed line
    // is there even at zero, while the others are left out when their count is zero. The failed
    // and cancelled lines end in two blanks before the line break, and the skipped line does not.
    const SummaryRow rows[] = {
        {3, 0, 0, 0, "Execution complete.\n\nSuccessfully processed 3 files.\n"},
        {1, 1, 0, 0, "Execution complete.\n\nSuccessfully processed 1 file.\nFailed to process 1 file.  \n"},
        {2, 0, 3, 255, "Execution terminated.\n\nSuccessfully processed 2 files.\nCancelled 3 files.  \n"},
        {0, 4, 0, 255,
         "Execution terminated.\n\nSuccessfully processed 0 files.\nFailed to process 4 files.  \n"},
        // Zero processed reads in the plural; a single cancelled file does not.
        {0, 0, 1, 255, "Execution terminated.\n\nSuccessfully processed 0 files.\nCancelled 1 file.  \n"},
        {1, 2, 1, 1,
         "Execution complete.\n\nSuccessfully processed 1 file.\nFailed to process 2 files.  \n"
         "Cancelled 1 file.  \n"},
        {2, 0, 0, 0, "Execution complete.\n\nSuccessfully processed 2 files.\nSkipped 1 file (its output exists).\n", 1},
        {0, 0, 0, 0, "Execution complete.\n\nSuccessfully processed 0 files.\nSkipped 3 files (their outputs exist).\n", 3},
        {1, 1, 1, 255,
         "Execution terminated.\n\nSuccessfully processed 1 file.\nSkipped 2 files (their outputs exist).\n"
         "Failed to process 1 file.  \nCancelled 1 file.  \n",
         2},
    };
    for (const SummaryRow& row : rows)
    {
        // The heading is made by the real JobHeading, so a row fails if either function changes
        // its wording. The counts are printed on failure because the rows have no names.
        EXPECT_EQ(JobSummary(JobHeading(row.result), row.processed, row.failed, row.cancelled, row.skipped),
                  wxString(row.summary))
            << row.processed << "/" << row.failed << "/" << row.cancelled << "/" << row.result << "/" << row.skipped;
    }
}

// What the job tidied and what it could not, after the counts.
TEST(JobSummary, CleanupRows)
{
    const std::vector<StrandedFile> none;
    // Seven is two more than the number of files listed by name, so the last row reaches the "...
    // and 2 more." line.
    const std::vector<StrandedFile> seven = {
        {"/o/.a.quorvid-1-AAAAAA.mkv", "Permission denied"}, {"/o/.b.quorvid-1-BBBBBB.mkv", "Permission denied"},
        {"/o/.c.quorvid-1-CCCCCC.mkv", "Read-only file system"}, {"/o/.d.quorvid-1-DDDDDD.mkv", "x"},
        {"/o/.e.quorvid-1-EEEEEE.mkv", "x"}, {"/o/.f.quorvid-1-FFFFFF.mkv", "x"}, {"/o/.g.quorvid-1-GGGGGG.mkv", "x"}};
    // The removed line comes before the stranded ones and is left out at zero, so a job with
    // nothing to tidy adds an empty text. Stranded files keep the order they were given in, one
    // line with its reason for each, up to five; with seven, the closing line counts 7 - 5 = 2.
    const struct
    {
        int removed;
        std::vector<StrandedFile> stranded;
        const char* text;
    } rows[] = {
        {0, none, ""},
        {1, none, "Removed 1 unfinished file left by an earlier run.\n"},
        {2, none, "Removed 2 unfinished files left by an earlier run.\n"},
        {0, {seven[0]}, "Could not remove the unfinished file /o/.a.quorvid-1-AAAAAA.mkv: Permission denied\n"},
        {3, {seven[0], seven[2]},
         "Removed 3 unfinished files left by an earlier run.\n"
         "Could not remove the unfinished file /o/.a.quorvid-1-AAAAAA.mkv: Permission denied\n"
         "Could not remove the unfinished file /o/.c.quorvid-1-CCCCCC.mkv: Read-only file system\n"},
        {0, seven,
         "Could not remove the unfinished file /o/.a.quorvid-1-AAAAAA.mkv: Permission denied\n"
         "Could not remove the unfinished file /o/.b.quorvid-1-BBBBBB.mkv: Permission denied\n"
         "Could not remove the unfinished file /o/.c.quorvid-1-CCCCCC.mkv: Read-only file system\n"
         "Could not remove the unfinished file /o/.d.quorvid-1-DDDDDD.mkv: x\n"
         "Could not remove the unfinished file /o/.e.quorvid-1-EEEEEE.mkv: x\n"
         "... and 2 more.\n"},
    };
    // A failing row is identified by its removed count and the number of its stranded files.
    for (const auto& row : rows)
        EXPECT_EQ(CleanupText(row.removed, row.stranded), wxString(row.text))
            << row.removed << "/" << row.stranded.size();
}
}

// The heading and the summary that end an Execute.

#include "app/core/jobsummary.h"

#include <gtest/gtest.h>

namespace
{
TEST(JobHeading, TerminatedOnlyFor255)
{
    EXPECT_EQ(JobHeading(255), "Execution terminated.");
    // 254 is the neighbour of the special value, and 1 and 69 are failures; none of them may read
    // as terminated.
    for (int result : {0, 1, 69, 254})
        EXPECT_EQ(JobHeading(result), "Execution complete.") << result;
}

struct SummaryRow
{
    int processed;
    int failed;
    int cancelled;
    // Reaches the summary only through JobHeading. The counts do not influence the heading: one
    // cancelled file with result 1 still reads "Execution complete."
    int result;
    const char* summary;
    int skipped = 0;  // outputs the user kept
};

TEST(JobSummary, Rows)
{
    // The order of the lines is fixed: processed, skipped, failed, cancelled. The processed line
    // is there even for 0, while the others drop out at 0. The failed and cancelled lines end in
    // two blanks before the line end and the skipped line does not; the comparison is exact, so
    // those blanks matter.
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
        // Heading and summary are tested as a chain, since JobSummary puts the heading it is given
        // on top, followed by a blank line.
        EXPECT_EQ(JobSummary(JobHeading(row.result), row.processed, row.failed, row.cancelled, row.skipped),
                  wxString(row.summary))
            << row.processed << "/" << row.failed << "/" << row.cancelled << "/" << row.result << "/" << row.skipped;
    }
}
}

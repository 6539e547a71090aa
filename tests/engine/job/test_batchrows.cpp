// What the input list's rows say about the last job.

#include "engine/job/batchrows.h"

#include <gtest/gtest.h>

namespace
{
// The narrow literals are converted by wxString's own rules, so the paths given here stay plain
// ASCII.
wxArrayString Paths(std::initializer_list<const char*> paths)
{
    wxArrayString out;
    for (const char* p : paths)
        out.push_back(p);
    return out;
}

// Gives one text for each path asked for, in the order of `paths`, so a test compares whole lists
// by position. A path without a state still gives an entry, the empty text.
std::vector<std::string> Texts(const BatchRows& rows, const wxArrayString& paths)
{
    std::vector<std::string> out;
    for (const wxString& path : paths)
        out.push_back(RowStatusText(rows.StatusOf(path)).utf8_string());
    return out;
}

TEST(BatchRows, APerFileJobFromWaitingToItsEnd)
{
    const wxArrayString inputs = Paths({"/m/a.mp4", "/m/b.mp4", "/m/c.mp4", "/m/d.mp4"});
    BatchRows rows;
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"", "", "", ""}));
    // With false as the second argument each input is a step of its own: step 0 is a.mp4, step 3
    // is d.mp4.
    rows.Begin(inputs, false);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Waiting", "Waiting", "Waiting", "Waiting"}));
    rows.StepStarted(0);
    rows.StepStarted(1);
    // The percent is cut, not rounded: 0.419 reads as 41 %, where rounding would give 42 %.
    EXPECT_TRUE(rows.StepProgress(0, 0.419));
    EXPECT_FALSE(rows.StepProgress(0, 0.412));  // the same whole percent: nothing to redraw
    // Row b has started but told no progress yet, so its text carries no percent.
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Running 41 %", "Running", "Waiting", "Waiting"}));
    EXPECT_EQ(rows.RunningSteps(), (std::vector<size_t>{0, 1}));
    rows.StepEnded(0, StepOutcome::Done, "", "/out/a_x.mkv");
    rows.StepEnded(1, StepOutcome::Failed, "Invalid data found when processing input", "/out/b_x.mkv");
    // False means that the job was not stopped. Rows still waiting then become Skipped, while
    // End(true) would make them Cancelled.
    rows.End(false);
    // c was never run (its output was kept at a question), d neither.
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Done", "Failed: Invalid data found when processing input",
                                                              "Skipped", "Skipped"}));
    EXPECT_EQ(rows.StatusOf("/m/a.mp4").output, "/out/a_x.mkv");
    // Only b failed; the skipped rows c and d are not offered for a retry.
    EXPECT_EQ(rows.FailedInputs(), Paths({"/m/b.mp4"}));
    EXPECT_FALSE(rows.IsActive());
}

TEST(BatchRows, AKeptOutputShowsSkippedAtOnceAndAfterTheJob)
{
    const wxArrayString inputs = Paths({"a", "b", "c"});
    for (const bool stopped : {false, true})
    {
        SCOPED_TRACE(stopped ? "stopped later" : "ran to its end");
        BatchRows rows;
        rows.Begin(inputs, false);
        // Empties the list of changed rows, so that the next take shows what StepSkipped alone
        // changed.
        rows.TakeChanged();
        rows.StepSkipped(1);
        // Told before any run starts (every question comes first).
        EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Waiting", "Skipped", "Waiting"}));
        EXPECT_EQ(rows.TakeChanged(), Paths({"b"}));
        rows.StepStarted(0);
        rows.StepEnded(0, stopped ? StepOutcome::Interrupted : StepOutcome::Done, "", "a_x");
        rows.End(stopped);
        // Row c never started, so its text depends on how the job ended: Cancelled after a stop,
        // else Skipped. Row b keeps its Skipped either way.
        EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{stopped ? "Stopped" : "Done", "Skipped",
                                                                  stopped ? "Cancelled" : "Skipped"}));
    }
    // Every output kept: nothing ran, yet the rows say what happened.
    BatchRows rows;
    rows.Begin(inputs, false);
    // Telling each skip is what sets this job apart from a refused one, where End(false) comes
    // with no step told and the rows go back to empty.
    for (size_t step = 0; step < inputs.size(); ++step)
        rows.StepSkipped(step);
    rows.End(false);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Skipped", "Skipped", "Skipped"}));
}

TEST(BatchRows, AStopLeavesStoppedAndCancelledRows)
{
    const wxArrayString inputs = Paths({"a", "b", "c"});
    BatchRows rows;
    rows.Begin(inputs, false);
    rows.StepStarted(0);
    rows.StepStarted(1);
    rows.StepEnded(0, StepOutcome::Interrupted, "", "o");
    // Step 1 never got its StepEnded, so End itself turns the row that still runs into Stopped,
    // and the waiting one into Cancelled.
    rows.End(true);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Stopped", "Stopped", "Cancelled"}));
}

TEST(BatchRows, AJoinIsOneStepForEveryRow)
{
    const wxArrayString inputs = Paths({"a", "b"});
    BatchRows rows;
    // True makes step 0 stand for both inputs, so its progress and its failure show in each row.
    rows.Begin(inputs, true);
    rows.StepStarted(0);
    // Full progress does not finish a row: it reads Running 100 % until StepEnded gives the
    // outcome.
    rows.StepProgress(0, 1.0);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Running 100 %", "Running 100 %"}));
    rows.StepEnded(0, StepOutcome::Failed, "Impossible to open 'b'", "joined.mkv");
    rows.End(false);
    EXPECT_EQ(Texts(rows, inputs),
              (std::vector<std::string>{"Failed: Impossible to open 'b'", "Failed: Impossible to open 'b'"}));
}

TEST(BatchRows, ARefusedJobLeavesNoState)
{
    const wxArrayString inputs = Paths({"a", "b"});
    BatchRows rows;
    rows.Begin(inputs, false);
    // No step was started or skipped before the end, so the waiting rows return to the empty text
    // and do not read Skipped.
    rows.End(false);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"", ""}));
}

TEST(BatchRows, RetryingTheFailedKeepsTheOthers)
{
    const wxArrayString inputs = Paths({"a", "b", "c"});
    BatchRows rows;
    rows.Begin(inputs, false);
    for (size_t i = 0; i < 3; ++i)
        rows.StepStarted(i);
    rows.StepEnded(0, StepOutcome::Done, "", "a.out");
    rows.StepEnded(1, StepOutcome::Failed, "bad", "b.out");
    rows.StepEnded(2, StepOutcome::Failed, "bad", "c.out");
    rows.End(false);
    rows.TakeChanged();
    // Steps are now counted within the list passed here, b and c, and no longer within the first
    // job's inputs. Row a is not in it and keeps its Done.
    rows.BeginRetry(rows.FailedInputs());
    // Step 0 of the retry is row b, step 1 row c.
    rows.StepStarted(0);
    rows.StepEnded(0, StepOutcome::Done, "", "b.out");
    rows.StepStarted(1);
    rows.StepEnded(1, StepOutcome::Failed, "still bad", "c.out");
    rows.End(false);
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"Done", "Done", "Failed: still bad"}));
    // Each row is named once, though it changed several times since the last take: b went through
    // waiting and running to done.
    EXPECT_EQ(rows.TakeChanged(), Paths({"b", "c"}));
    EXPECT_TRUE(rows.TakeChanged().empty());
    rows.Clear();
    EXPECT_EQ(Texts(rows, inputs), (std::vector<std::string>{"", "", ""}));
    // Clearing counts as a change of every row that had a state, so all three are redrawn.
    EXPECT_EQ(rows.TakeChanged().size(), 3u);
}
}

TEST(BatchRows, AFailedRowReadsItsReasonWithoutTheInputsPath)
{
    // Two kinds of prefix are cut: the row's own input path with its colon, and a bracketed tag
    // with an @ and an address. Another file's path stays, since it says something the row does
    // not. A reason that is nothing but the input's path stays whole, as cutting it would leave no
    // text.
    const struct
    {
        const char* reason;
        const char* input;
        const char* brief;
    } cases[] = {
        {"/tmp/tmp.arW/long_5min.mp4: Invalid data found when processing input", "/tmp/tmp.arW/long_5min.mp4",
         "Invalid data found when processing input"},
        {"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5624d9eb4700] moov atom not found", "/m/b.mp4", "moov atom not found"},
        {"/m/other.mp4: No such file or directory", "/m/b.mp4", "/m/other.mp4: No such file or directory"},
        {"/m/b.mp4: ", "/m/b.mp4", "/m/b.mp4: "},
        {"ffmpeg exited with code 1", "/m/b.mp4", "ffmpeg exited with code 1"},
        {"[x] not a tag", "/m/b.mp4", "[x] not a tag"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReasonWithoutInput(wxString::FromUTF8(c.reason), wxString::FromUTF8(c.input)).utf8_string(), c.brief) << c.reason;

    // The row reads the brief form; its detail, for the tooltip, the whole line.
    const wxArrayString inputs = Paths({"/m/a.mp4", "/m/b.mp4"});
    BatchRows rows;
    rows.Begin(inputs, false);
    // Step 1 runs without step 0 ever having started; steps need not begin in order.
    rows.StepStarted(1);
    rows.StepEnded(1, StepOutcome::Failed, "/m/b.mp4: Invalid data found when processing input", "");
    EXPECT_EQ(RowStatusText(rows.StatusOf("/m/b.mp4")).utf8_string(), "Failed: Invalid data found when processing input");
    EXPECT_EQ(RowStatusDetail(rows.StatusOf("/m/b.mp4")).utf8_string(),
              "Failed: /m/b.mp4: Invalid data found when processing input");
}

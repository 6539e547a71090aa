// Skip and SKIP ALL at the question about an existing output, with the real
// ffmpeg: a batch run again after one of its outputs was lost makes only
// that output; the summary, the list's rows and the end notification count
// the files that were skipped.

#include "tests/ui/jobtest.h"
#include "tests/support/notificationwatch.h"
#include "tests/support/overwriteexpect.h"

#include "ui/widgets/inputlist.h"

#include <wx/spinctrl.h>
#include <wx/timer.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A moment long past, set on the outputs of the first run: a run that
// touched one again would leave its own time there.
const timespec kLongAgo = {1000000000, 123456789};

void SetModified(const std::string& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

timespec Modified(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mtim;
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

class SkipExisting : public FolderJobTest
{
protected:
    std::vector<wxString> States() const
    {
        std::vector<wxString> states;
        for (size_t i = 0; i < frame->InputFiles().InputFilesList()->GetCount(); ++i)
            states.push_back(frame->InputFiles().InputFilesList()->CellText(i, InputFileList::StatusColumn));
        return states;
    }
};

TEST_F(SkipExisting, ARunAgainWithSkipAllMakesOnlyTheMissingOutput)
{
    // In list order; a real-world name among them.
    const std::vector<std::string> names = {"a.mp4", "b.mp4", "École – Part 10.mp4"};
    const std::vector<std::string> outputs = {"a_x.mkv", "b_x.mkv", "École – Part 10_x.mkv"};
    MakeClip(in + "/" + names[0], 1.0);
    wxArrayString dropped;
    for (const std::string& name : names)
    {
        if (name != names[0])
            CopyFile(in + "/" + names[0], in + "/" + name);
        dropped.push_back(W(in + "/" + name));
    }
    ASSERT_TRUE(frame->AddDroppedNames(dropped));
    Settings("_x.mkv", "-c copy");

    for (const int atOnce : {1, 2})
    {
        SCOPED_TRACE("up to " + std::to_string(atOnce) + " at once");
        if (frame->Execution().ParallelSpin()->GetMax() < atOnce)
            GTEST_SKIP() << "one processor: one run at a time";
        frame->Execution().ParallelSpin()->SetValue(atOnce);
        for (const std::string& name : ListFolder(out))
            ASSERT_EQ(unlink((out + "/" + name).c_str()), 0);

        // The first run: nothing exists, nothing is asked. Its notification
        // is seen before the second run is watched, which must not count it.
        NotificationWatch firstRun;
        ASSERT_TRUE(firstRun.IsOk());
        Execute();
        ASSERT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"});
        ASSERT_TRUE(WaitFor([&] { return !firstRun.Messages().empty(); }));
        for (const std::string& name : outputs)
            SetModified(out + "/" + name, kLongAgo);

        // One output is lost; the batch runs again, kept outputs skipped.
        ASSERT_EQ(unlink((out + "/" + outputs[1]).c_str()), 0);
        NotificationWatch notifications;
        ASSERT_TRUE(notifications.IsOk());
        std::vector<wxString> asked;
        wxTEST_DIALOG(Execute(), wxExpectModal<OverwriteDialog>(OverwriteDialog::SkipAllId, &asked));

        // Asked once, about the first existing output, and never again.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].StartsWith(W("File already exists:\n\n" + out + "/" + outputs[0] + "\n"))) << asked[0];
        EXPECT_EQ(ListFolder(out), (std::vector<std::string>{outputs[0], outputs[1], outputs[2]}));
        EXPECT_NEAR(ProbeDuration(out + "/" + outputs[1]), 1.0, 0.2);
        EXPECT_FALSE(Same(Modified(out + "/" + outputs[1]), kLongAgo));
        EXPECT_TRUE(Same(Modified(out + "/" + outputs[0]), kLongAgo));
        EXPECT_TRUE(Same(Modified(out + "/" + outputs[2]), kLongAgo));

        const std::string summary =
            "Execution complete.\n\nSuccessfully processed 1 file.\nSkipped 2 files (their outputs exist).\n";
        EXPECT_EQ(Messages(), std::vector<std::string>{summary});
        EXPECT_EQ(U(StatusText()), "Execution complete.");
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(States(), (std::vector<wxString>{"Skipped", "Done", "Skipped"}));
        EXPECT_TRUE(WaitFor([&] { return !notifications.Messages().empty(); }));
        EXPECT_EQ(notifications.Messages(),
                  std::vector<std::string>{"Execution complete.\nSkipped 2 files (their outputs exist)."});
    }
}

TEST_F(SkipExisting, ASkippedFileShowsSkippedWhileTheOthersRun)
{
    MakeClip(in + "/a.mp4", 1.0);
    CopyFile(in + "/a.mp4", in + "/b.mp4");
    wxArrayString dropped;
    dropped.push_back(W(in + "/a.mp4"));
    dropped.push_back(W(in + "/b.mp4"));
    ASSERT_TRUE(frame->AddDroppedNames(dropped));
    WriteFile(out + "/a_x.mkv", "kept");
    // Paced in real time, so that b's run is seen running.
    Settings("_x.mkv", "-vf realtime -af arealtime");
    std::vector<std::vector<wxString>> seen;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (frame->IsJobRunning() && (seen.empty() || seen.back() != States()))
            seen.push_back(States());
    });
    watch.Start(20);
    wxTEST_DIALOG(Execute(), wxExpectModal<OverwriteDialog>(OverwriteDialog::SkipId));
    watch.Stop();
    bool skippedWhileRunning = false;
    for (const std::vector<wxString>& states : seen)
        skippedWhileRunning |= states[0] == "Skipped" && states[1].StartsWith("Running");
    EXPECT_TRUE(skippedWhileRunning);
    EXPECT_EQ(ReadFile(out + "/a_x.mkv"), "kept");
    EXPECT_EQ(States(), (std::vector<wxString>{"Skipped", "Done"}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"
                                                   "Skipped 1 file (its output exists).\n"});
}
} // namespace

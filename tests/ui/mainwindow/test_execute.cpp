// Execute: the per-file job run through the real button, with the real
// ffmpeg on generated clips, read back from the files, the status bar and
// the logged messages.

#include "tests/ui/jobtest.h"

#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/run/temporaryoutput.h"
#include "ui/app/apptraits.h"
#include "tests/support/overwriteexpect.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>

namespace
{
const char* const kStartFailure =
    "Failed to start FFMPEG.\nffmpeg was not found on the PATH. On Debian install it with: sudo apt install ffmpeg";

std::string RealFfmpeg()
{
    wxString path;
    wxGetEnv("PATH", &path);
    return U(FindExecutableOnPath("ffmpeg", path));
}

class ExecuteJob : public FolderJobTest
{
protected:

    // Clips a.mp4, b.mp4, ... in the input folder, chosen as the inputs.
    void MakeInputs(const std::vector<std::string>& names, double seconds = 1.0)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
        {
            if (paths.empty())
                MakeClip(in + "/" + name, seconds);
            else
                CopyFile(paths[0], in + "/" + name);
            paths.push_back(in + "/" + name);
        }
        SetInputs(paths);
    }

    // A first "ffmpeg" on PATH that notes each input it is given, exits with
    // `exitFor` for an input named `name`, and hands every other run to the
    // real ffmpeg.
    std::unique_ptr<ScopedPath> RecordLaunches(const TempDir& where, const std::string& name = "", int exitFor = 0)
    {
        return RecordLaunchesDoing(where, name, "exit " + std::to_string(exitFor));
    }

    // The same, running the shell command `action` (with $last, the
    // launched output) before an input named `name` goes on.
    std::unique_ptr<ScopedPath> RecordLaunchesDoing(const TempDir& where, const std::string& name,
                                                    const std::string& action)
    {
        const std::string folder = where / "wrapper";
        MakeFolder(folder);
        launches = where / "launches.txt";
        // The input is the argument after -i, wherever the launched command puts it.
        std::string script = "#!/bin/sh\nfor a; do [ \"$prev\" = -i ] && in=$a; prev=$a; last=$a; done\n"
                             "printf '%s\\n' \"$in\" >> '" + launches + "'\n";
        if (!name.empty())
            script += "case \"$in\" in */" + name + ") " + action + ";; esac\n";
        script += "exec '" + RealFfmpeg() + "' \"$@\"\n";
        WriteFile(folder + "/ffmpeg", script);
        EXPECT_EQ(chmod((folder + "/ffmpeg").c_str(), 0755), 0);
        return std::make_unique<ScopedPath>(folder + ":" + getenv("PATH"));
    }

    std::vector<std::string> Launches() const
    {
        std::vector<std::string> lines;
        const std::string text = ReadFile(launches);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    std::string launches;
};

TEST_F(ExecuteJob, ConvertsEachFileAndReportsTheOutcome)
{
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
    Settings("_x.mkv", "-c copy");
    Execute();

    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"a_x.mkv", "b_x.mkv", "c_x.mkv"}));
    for (const std::string& name : ListFolder(out))
        EXPECT_NEAR(ProbeDuration(out + "/" + name), 1.0, 0.2) << name;  // whole AAC frames
    EXPECT_EQ(ListFolder(in), (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"});
    EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Processing File 1/3: a.mp4\n", "",
                                                    "Processing File 2/3: b.mp4\n", "",
                                                    "Processing File 3/3: c.mp4\n", "", "Execution complete."}));
    EXPECT_EQ(StatusText(), "Execution complete.");
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(frame->IsEnabled());
}

// A run that fails is counted and the job goes on, also one that exits
// 255 by itself: only the user's Stop ends a job early.
TEST_F(ExecuteJob, FailedRunsLetTheJobGoOn)
{
    const struct
    {
        const char* what;
        bool bIsBroken;     // b.mp4 is no media file: the real ffmpeg fails on it
        int bExit;          // else the run of b.mp4 ends with this exit status
        const char* summary;  // $IN: the input folder
        std::vector<std::string> outputs;
        std::vector<std::string> launched;
    } cases[] = {
        {"failed run", true, 0,
         "Execution complete with failures.\n\nSuccessfully processed 2 files.\nFailed to process 1 file.  \n\n"
         "b.mp4: $IN/b.mp4: Invalid data found when processing input\n",
         {"a_x.mkv", "c_x.mkv"}, {"a.mp4", "b.mp4", "c.mp4"}},
        {"exit 255 without Stop", false, 255,
         "Execution complete with failures.\n\nSuccessfully processed 2 files.\nFailed to process 1 file.  \n\n"
         "b.mp4: ffmpeg exited with code 255\n",
         {"a_x.mkv", "c_x.mkv"}, {"a.mp4", "b.mp4", "c.mp4"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir caseTmp;
        in = caseTmp / "in";
        out = caseTmp / "out";
        MakeFolder(in);
        MakeFolder(out);
        SetOutputFolder(out);
        MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
        if (c.bIsBroken)
            WriteFile(in + "/b.mp4", "not a clip\n");
        std::unique_ptr<ScopedPath> path =
            c.bIsBroken ? RecordLaunches(caseTmp) : RecordLaunches(caseTmp, "b.mp4", c.bExit);
        Settings("_x.mkv", "-c copy");
        Execute();
        path.reset();

        EXPECT_EQ(ListFolder(out), c.outputs);
        std::vector<std::string> launched;
        for (const std::string& input : Launches())
            launched.push_back(input.substr(in.size() + 1));
        EXPECT_EQ(launched, c.launched);
        EXPECT_TRUE(Errors().empty());
        std::string summary = c.summary;
        if (summary.find("$IN") != std::string::npos)
            summary.replace(summary.find("$IN"), 3, in);
        EXPECT_EQ(Messages(), std::vector<std::string>{summary});
        EXPECT_EQ(StatusText(), W(c.summary).BeforeFirst('\n'));
        EXPECT_FALSE(wxIsBusy());
    }
}

// Anything but a regular file where an output goes is refused before its
// run, as that file's failure; the other files are made.
TEST_F(ExecuteJob, NonFileWhereAnOutputGoesIsRefusedBeforeItsRun)
{
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
    MakeFolder(out + "/b_x.mkv");
    ASSERT_EQ(mkfifo((out + "/c_x.mkv").c_str(), 0644), 0);
    std::unique_ptr<ScopedPath> path = RecordLaunches(tmp);
    Settings("_x.mkv", "-c copy");
    Execute();
    path.reset();

    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{"a_x.mkv", "b_x.mkv", "c_x.mkv"}));
    EXPECT_EQ(Launches(), std::vector<std::string>{in + "/a.mp4"}) << "b and c never ran";
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Execution complete with failures.\n\nSuccessfully processed 1 file.\n"
                              "Failed to process 2 files.  \n\n"
                              "b.mp4: Cannot replace " + out + "/b_x.mkv: it is not a regular file\n"
                              "c.mp4: Cannot replace " + out + "/c_x.mkv: it is not a regular file\n"});
    EXPECT_TRUE(Errors().empty());
}

// An output that cannot be prepared (here its folder went away during the
// job) is that file's failure with its path and the system's words; the
// job goes on, and no temporary file stays behind anywhere.
TEST_F(ExecuteJob, OutputThatCannotBePreparedFailsThatFileOnly)
{
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
    // While a.mp4 runs, the output folder is moved away.
    std::unique_ptr<ScopedPath> path =
        RecordLaunchesDoing(tmp, "a.mp4", "d=$(dirname \"$last\"); mv \"$d\" \"$d.gone\"");
    Settings("_x.mkv", "-c copy");
    Execute();
    path.reset();

    EXPECT_EQ(Launches(), std::vector<std::string>{in + "/a.mp4"});
    EXPECT_EQ(ListFolder(out + ".gone"), std::vector<std::string>{}) << "no stray temporary file";
    ASSERT_EQ(Messages().size(), 1u);
    const std::string summary = Messages()[0];
    EXPECT_NE(summary.find("Failed to process 3 files."), std::string::npos) << summary;
    EXPECT_NE(summary.find("b.mp4: Cannot write " + out + "/b_x.mkv: No such file or directory\n"),
              std::string::npos) << summary;
    EXPECT_NE(summary.find("c.mp4: Cannot write " + out + "/c_x.mkv: No such file or directory\n"),
              std::string::npos) << summary;
    EXPECT_EQ(summary.find("not found on the PATH"), std::string::npos) << summary;
    EXPECT_TRUE(Errors().empty());
}

// ffmpeg that cannot be started: none on PATH, one without execute
// permission, and one the system refuses to run (its interpreter is missing).
TEST_F(ExecuteJob, FfmpegNotStarted)
{
    struct Case
    {
        const char* what;
        const char* content;  // of the only "ffmpeg" on PATH; null: none
        mode_t mode;
    };
    const Case cases[] = {
        {"none on PATH", nullptr, 0},
        {"not executable", "#!/bin/sh\nexit 0\n", 0644},
        {"exec fails", "#!/nonexistent/interpreter\n", 0755},
    };
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
    Settings("_x.mkv", "-c copy");
    for (const Case& c : cases)
    {
        const std::string bin = tmp / (std::string("bin-") + std::to_string(&c - cases));
        MakeFolder(bin);
        if (c.content)
        {
            WriteFile(bin + "/ffmpeg", c.content);
            ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), c.mode), 0);
        }
        {
            ScopedPath path(bin);
            Execute();
        }
        EXPECT_EQ(Errors(), std::vector<std::string>{kStartFailure}) << c.what;
        // The job stops at the first file and no summary follows.
        EXPECT_TRUE(Messages().empty()) << c.what;
        EXPECT_EQ(Statuses(), (std::vector<std::string>{"", "Processing File 1/3: a.mp4\n", "", "Execution failed.\n"}))
            << c.what;
        EXPECT_EQ(StatusText(), "Execution failed.\n") << c.what;
        EXPECT_TRUE(ListFolder(out).empty()) << c.what;
        EXPECT_FALSE(wxIsBusy()) << c.what;
    }
}

wxString Question(const std::string& path)
{
    return "File already exists:\n\n" + W(path) +
           "\n\nDo you want to Overwrite the file?\n\nSelect KEEP ALL to save new files as numbered versions.\n"
           "\nSelect SKIP ALL to keep every existing file and not process its input.\n";
}

TEST_F(ExecuteJob, ExistingOutputsAndTheOverwritePrompt)
{
    using D = OverwriteDialog;
    const struct
    {
        const char* what;
        std::vector<int> buttons;
        std::vector<std::string> replaced;   // outputs written over
        std::vector<std::string> numbered;   // outputs written beside
        const char* summary;
    } cases[] = {
        {"KEEP ALL", {D::KeepAllId}, {}, {"a_x(1).mkv", "b_x(1).mkv", "c_x(1).mkv"},
         "Execution complete.\n\nSuccessfully processed 3 files.\n"},
        {"YES TO ALL", {D::ReplaceAllId}, {"a_x.mkv", "b_x.mkv", "c_x.mkv"}, {},
         "Execution complete.\n\nSuccessfully processed 3 files.\n"},
        {"Yes", {D::ReplaceId, D::ReplaceId, D::ReplaceId}, {"a_x.mkv", "b_x.mkv", "c_x.mkv"}, {},
         "Execution complete.\n\nSuccessfully processed 3 files.\n"},
        {"Cancel at the second", {D::ReplaceId, D::CancelId}, {"a_x.mkv"}, {},
         "Execution terminated.\n\nSuccessfully processed 1 file.\nCancelled 2 files.  \n"},
        {"Skip, Yes, Skip", {D::SkipId, D::ReplaceId, D::SkipId}, {"b_x.mkv"}, {},
         "Execution complete.\n\nSuccessfully processed 1 file.\nSkipped 2 files (their outputs exist).\n"},
        {"SKIP ALL", {D::SkipAllId}, {}, {},
         "Execution complete.\n\nSuccessfully processed 0 files.\nSkipped 3 files (their outputs exist).\n"},
        {"Skip, then Cancel", {D::SkipId, D::CancelId}, {}, {},
         "Execution terminated.\n\nSuccessfully processed 0 files.\nSkipped 1 file (its output exists).\n"
         "Cancelled 2 files.  \n"},
    };
    MakeInputs({"a.mp4", "b.mp4", "c.mp4"});
    Settings("_x.mkv", "-c copy");
    const std::vector<std::string> existing = {"a_x.mkv", "b_x.mkv", "c_x.mkv"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& name : ListFolder(out))
            unlink((out + "/" + name).c_str());
        for (const std::string& name : existing)
            WriteFile(out + "/" + name, "old " + name);

        std::vector<wxString> asked;
        std::deque<wxExpectModal<OverwriteDialog>> answers;
        {
            wxTestingModalHook hook(__FILE__, __LINE__, c.what);
            for (int button : c.buttons)
            {
                answers.emplace_back(button, &asked);
                hook.AddExpectation(answers.back());
            }
            Execute();
            hook.CheckUnmetExpectations();
        }

        std::vector<wxString> expectedAsked;
        for (size_t i = 0; i < c.buttons.size(); ++i)
            expectedAsked.push_back(Question(out + "/" + existing[i]));
        EXPECT_EQ(asked, expectedAsked);

        std::vector<std::string> expectedFiles = existing;
        expectedFiles.insert(expectedFiles.end(), c.numbered.begin(), c.numbered.end());
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(ListFolder(out), expectedFiles);
        for (const std::string& name : ListFolder(out))
        {
            const bool written = std::count(c.replaced.begin(), c.replaced.end(), name) ||
                                 std::count(c.numbered.begin(), c.numbered.end(), name);
            if (written)
                EXPECT_NEAR(ProbeDuration(out + "/" + name), 1.0, 0.2) << name;
            else
                EXPECT_EQ(ReadFile(out + "/" + name), "old " + name);
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{c.summary});
        EXPECT_EQ(StatusText(), W(c.summary).BeforeFirst('\n'));
        EXPECT_TRUE(Errors().empty());
        EXPECT_FALSE(wxIsBusy());
    }
}

TEST_F(ExecuteJob, SegmentCutsTheRequestedPart)
{
    const struct
    {
        const char* start;
        const char* end;
        double seconds;
    } cases[] = {
        {"00:00:00.5", "00:00:02", 1.5},
        {"", "0:1", 1.0},
        {"00:00:02", "", 1.0},
        {"00:00:00", "00:00:02.5", 2.5},
    };
    MakeInputs({"a.mp4"}, 3.0);
    ASSERT_NEAR(ProbeDuration(in + "/a.mp4"), 3.0, 0.1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        // Re-encoded without sound, so the cut is frame-exact.
        unlink((out + "/a_cut.mp4").c_str());
        Settings("_cut.mp4", "-an -c:v mpeg4");
        SetSegment(c.start, c.end);
        Execute();
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
        EXPECT_NEAR(ProbeDuration(out + "/a_cut.mp4"), c.seconds, 0.1);
    }
}

// The times are the same for every file: wrong ones refuse the job once,
// before anything runs, and no summary follows.
TEST_F(ExecuteJob, EndBeforeStartRefusesTheJob)
{
    MakeInputs({"a.mp4", "b.mp4"});
    Settings("_cut.mp4", "-c copy");
    SetSegment("00:00:02", "00:00:01");
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{"End time must be later than Start time!"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StatusText(), "Execution failed - invalid segment times.\n");
    EXPECT_TRUE(ListFolder(out).empty());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(ExecuteJob, LastModifiedTimeCarriedOverOnlyAfterSuccess)
{
    const long long inputTime = 1000000000;  // 2001
    const struct
    {
        const char* what;
        bool keep;
        const char* switches;
        bool succeeds;
    } cases[] = {
        {"kept", true, "-c copy", true},
        {"not asked", false, "-c copy", true},
        // ffmpeg has created its file before it fails on this filter.
        {"run failed", true, "-c:v copy -bsf:v h264_mp4toannexb", false},
    };
    const std::string processed = "Execution complete.\n\nSuccessfully processed 1 file.\n";
    const std::string failed = "Execution failed.\n\nSuccessfully processed 0 files.\nFailed to process 1 file.  \n\na.mp4: ";
    MakeInputs({"a.mp4"});
    SetModificationTime(in + "/a.mp4", inputTime);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unlink((out + "/a_x.mp4").c_str());
        Settings("_x.mp4", c.switches, false, c.keep);
        Execute();
        ASSERT_EQ(Messages().size(), 1u);
        if (c.succeeds)
        {
            EXPECT_EQ(Messages()[0], processed);
        }
        else
        {
            // What the failed run wrote never takes the output's name.
            EXPECT_EQ(Messages()[0].substr(0, failed.size()), failed);
            EXPECT_FALSE(FileExists(out + "/a_x.mp4"));
            EXPECT_TRUE(ListFolder(out).empty());
            continue;
        }
        ASSERT_TRUE(FileExists(out + "/a_x.mp4"));
        if (c.keep && c.succeeds)
            EXPECT_EQ(ModificationTime(out + "/a_x.mp4"), inputTime);
        else
            EXPECT_GT(ModificationTime(out + "/a_x.mp4"), inputTime + 3600);
        EXPECT_EQ(ModificationTime(in + "/a.mp4"), inputTime);
    }
}

// The output name is a bare file name: a folder separator in it could
// place the output anywhere.
TEST_F(ExecuteJob, OutputSpecWithAFolderIsRefused)
{
    MakeInputs({"a.mp4"});
    // Folders that would let the written-through names resolve.
    MakeFolder(out + "/a_");
    MakeFolder(out + "/a");
    const std::vector<std::string> before = ListTree(tmp.path());
    for (const char* spec : {"_/../../escaped.mkv", "/x.mkv", "/../../in/a.mp4"})
    {
        SCOPED_TRACE(spec);
        Settings(spec, "-c copy");
        Execute();
        EXPECT_EQ(Errors(), std::vector<std::string>{"Invalid output file name:\n" + out + "/a" + spec + "\n"});
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(StatusText(), "Invalid output file name.");
        EXPECT_EQ(ListTree(tmp.path()), before);
    }
}

TEST_F(ExecuteJob, UnbalancedQuoteInSwitchesStopsBeforeAnyRun)
{
    MakeInputs({"a.mp4", "b.mp4"});
    Settings("_x.mkv", "-metadata title=\"late -c copy");
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error - The switches have a double quote (\") that is not closed.\n\n"
                                                 "-metadata title=\"late -c copy\n"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StatusText(), "Execution failed - invalid command line switches.\n");
    EXPECT_TRUE(ListFolder(out).empty());
}

// Errors raised during a job wait for its end, through the program's own
// log target: the job never stops for a box and always reaches its summary.
// (Two refusals once opened the log dialog inside the run's wait, and the
// job never ended.)
TEST_F(ExecuteJob, MessagesDuringAJobWaitForItsEnd)
{
    MakeInputs({"a.mkv", "a.mp4", "b.mp4"});
    SetOutputFolder(in);
    Settings(".mkv", "-c copy");

    wxLogChain chain(new AppLog);  // the real target, behind the capture
    int boxesDuringJob = 0, boxesAfter = 0;
    wxDialog* box = nullptr;
    AllowRealModal allow([&](wxDialog* dialog) {
        ++(frame->IsJobRunning() ? boxesDuringJob : boxesAfter);
        box = dialog;
        return true;
    });
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (box && box->IsModal())
            box->EndModal(wxID_OK);
    });
    closer.Start(50);
    Execute();
    EXPECT_TRUE(WaitFor([&] { return boxesAfter > 0; }, 10000)) << "the held messages are shown after the job";
    closer.Stop();

    EXPECT_EQ(boxesDuringJob, 0);
    EXPECT_EQ(boxesAfter, 1) << "errors and summary in one log dialog";
    const std::string refused = "Error - Cannot overwrite Input file:\n" + in + "/a.mkv\n";
    EXPECT_EQ(Errors(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"
                                                   "Cancelled 2 files.  \n"});
    EXPECT_EQ(StatusText(), "Execution complete.");
    EXPECT_NEAR(ProbeDuration(in + "/b.mkv"), 1.0, 0.2);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(ExecuteJob, MissingOutputFolder)
{
    MakeInputs({"a.mp4"});
    Settings("_x.mkv", "-c copy");
    SetOutputFolder(tmp / "gone");
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Output folder does not exist:\n" + tmp / "gone" + "\n"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StatusText(), "Output folder does not exist.");
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(ListTree(tmp.path()), (std::vector<std::string>{"in/", "in/a.mp4", "out/"}));
}

// The unfinished outputs a killed Quorvid left go before the job writes
// into their folder, and the summary says how many; a user's file named
// like them stays.
TEST_F(ExecuteJob, LeftoversOfAnEarlierRunAreRemovedAndTold)
{
    MakeInputs({"a.mp4"});
    // One of an output this job does not write, its last write long ago;
    // one of the output it is about to write, written to just now.
    const std::string old = LeaveUnfinishedOutput(out + "/old_x.mkv");
    SetModificationTime(old, time(nullptr) - 3600);
    const std::string replaced = LeaveUnfinishedOutput(out + "/a_x.mkv");
    ASSERT_TRUE(FileExists(old) && FileExists(replaced));
    WriteFile(out + "/.notes.q-backup.txt", "the user's notes");
    SetModificationTime(out + "/.notes.q-backup.txt", time(nullptr) - 3600);
    Settings("_x.mkv", "-c copy");
    Execute();

    EXPECT_EQ(ListFolder(out), (std::vector<std::string>{".notes.q-backup.txt", "a_x.mkv"}));
    EXPECT_EQ(ReadFile(out + "/.notes.q-backup.txt"), "the user's notes");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"
                                                   "Removed 2 unfinished files left by an earlier run.\n"});
    // The next job has nothing to remove and says nothing of it.
    ASSERT_EQ(unlink((out + "/a_x.mkv").c_str()), 0);
    Execute();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 1 file.\n"});
}

// What goes wrong with an output's hidden temporary file is told with the
// output's name; a temporary file that cannot be removed is named in the
// summary, where the user can find it.
TEST_F(ExecuteJob, AnErrorNamesTheOutputNeverItsTemporaryFile)
{
    // Reachable by an ordinary user, with the output folder theirs.
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(in.c_str(), 0755), 0);
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown(out.c_str(), AsOrdinaryUser::kId, AsOrdinaryUser::kId), 0);
    }
    MakeInputs({"a.mp4"}, 2.0);
    const std::string output = out + "/a_x.mkv";
    const struct
    {
        const char* what;
        const char* action;  // before ffmpeg starts on the temporary file $last
        std::string reason;
        bool stays;  // the temporary file cannot be removed
    } cases[] = {
        {"the folder turns read-only", "chmod 555 \"${last%/*}\"",
         "Cannot write " + output + ": " + std::strerror(EACCES), true},
        {"the temporary file is removed during the run", "(sleep 0.5; rm -f \"$last\") &",
         "Cannot write " + output + ": its unfinished file was removed during the run", false},
        {"ffmpeg cannot open it", "chmod 444 \"$last\"", output + ": " + std::strerror(EACCES), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempDir wrapper;
        ASSERT_EQ(chmod(wrapper.path().c_str(), 0755), 0);
        std::unique_ptr<ScopedPath> path = RecordLaunchesDoing(wrapper, "a.mp4", c.action);
        ASSERT_EQ(chmod(launches.substr(0, launches.rfind('/')).c_str(), 0777), 0);
        // Slow enough for the removal to come during the run.
        Settings("_x.mkv", "-vf realtime -c:v mpeg4 -an");
        {
            const AsOrdinaryUser user;
            Execute();
        }
        std::vector<std::string> left = ListFolder(out);
        ASSERT_EQ(chmod(out.c_str(), 0755), 0);
        ASSERT_EQ(Messages().size(), 1u);
        const std::string summary = Messages()[0];
        std::string expected = "Execution failed.\n\nSuccessfully processed 0 files.\nFailed to process 1 file.  \n";
        if (c.stays)
        {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(TemporaryOutput::IsTemporaryNameOf(W(left[0]), W(output))) << left[0];
            expected += "Could not remove the unfinished file " + out + "/" + left[0] + ": " + std::strerror(EACCES) +
                        "\n";
            unlink((out + "/" + left[0]).c_str());
        }
        else
        {
            EXPECT_EQ(left, std::vector<std::string>{});
        }
        EXPECT_EQ(summary, expected + "\na.mp4: " + c.reason + "\n");
        // The temporary name only in the line about the file that stayed.
        size_t named = 0;
        for (size_t at = summary.find("/.a_x."); at != std::string::npos; at = summary.find("/.a_x.", at + 1))
            ++named;
        EXPECT_EQ(named, c.stays ? 1u : 0u) << summary;
    }
}
}

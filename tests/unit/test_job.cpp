// The jobs without a window: a fake host answers the questions and records
// everything the job says, a recording sink takes the steps and answers
// with the results a table gives. Real files in a temporary folder; nothing
// runs.

#include "app/core/job.h"
#include "app/core/scriptsink.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// U and W both go through UTF-8, so names compare as plain std::string values whatever the locale
// is.
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Records, in one ordered transcript, what the job tells its host and what
// reaches the log from the shared helpers (wx's own messages, file checks).
class FakeHost : public JobHost, public wxLog
{
public:
    // Becomes wx's active log target for its whole life, and the destructor puts the earlier one
    // back. Without that, wx would go on logging through a pointer to a destroyed host.
    FakeHost() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~FakeHost() override { wxLog::SetActiveTarget(m_previous); }

    // Answers come from the front of the queue in the order of the questions; a question beyond
    // the last answer gets Decline, so a job that asks too often stops instead of being waved
    // through.
    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override
    {
        // The two prefixes keep the kinds of question apart: Only("ask ") finds just those that
        // offered an answer for all files, Only("ask: ") just those that did not, and Only("ask")
        // finds both.
        transcript.push_back("ask" + std::string(offerAll ? " all: " : ": ") + U(outputPath));
        if (answers.empty())
            return Decline;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowStatus(const wxString& text) override { transcript.push_back("status: " + U(text)); }
    void ReportError(const wxString& text) override { transcript.push_back("error: " + U(text)); }
    void Notify(const wxString& message) override { transcript.push_back("notify: " + U(message)); }
    bool IsCancelled() const override { return cancelled; }

    // The transcript entries that start with `kind`, without it.
    Lines Only(const std::string& kind) const
    {
        // Keeps the order of the transcript and cuts off just the prefix asked for: with "ask "
        // the entry "ask all: /out/a.mkv" comes back as "all: /out/a.mkv".
        Lines out;
        for (const std::string& line : transcript)
            if (line.compare(0, kind.size(), kind) == 0)
                out.push_back(line.substr(kind.size()));
        return out;
    }

    // Filled by a test before the job starts and used up by AskOverwrite, so what is left at the
    // end shows which questions were never put.
    std::deque<Answer> answers;
    Lines transcript;
    bool cancelled = false;

protected:
    // wx numbers its levels from the most severe upwards, so "up to wxLOG_Warning" takes errors
    // and warnings together. Status has a higher number and is tested by itself; other levels
    // leave no entry. The prefixes match those of ShowStatus and ReportError, so a test need not
    // know which way a message came.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Status)
            transcript.push_back("status: " + U(msg));
        else if (level <= wxLOG_Warning)
            transcript.push_back("error: " + U(msg));
    }

private:
    // Not owned, only kept to be put back.
    wxLog* m_previous;
};

// Takes steps and answers each with the result given for its output's
// name (0 when none is given); a deferred sink answers only when the test
// says so, as the event loop would.
class RecordingSink : public StepSink
{
public:
    // The sink writes into the host's transcript and sets its cancelled flag, so the host has to
    // outlive it; the tests declare the host first.
    RecordingSink(JobMode mode, FakeHost& host) : m_mode(mode), m_host(host) {}

    JobMode Mode() const override { return m_mode; }
    // Does all its recording before it answers, because the answer lets the job go on and clean up
    // after the step.
    void Take(const JobStep& step, JobDriver& driver) override
    {
        // A copy, so that tests can still look at the steps after Drive has destroyed the job.
        steps.push_back(step);
        m_host.transcript.push_back("step: " + U(step.command.ScriptLine()));
        // The list of a join has to be read now: the file is gone once the run is over, as
        // RunResultsCountEveryInput checks.
        if (step.command.kind == FfmpegCommand::Join)
            lists.push_back(ReadFile(U(step.command.input)));
        // The key is the bare file name, because the folder is a new temporary one each time. The
        // count() test keeps the lookup from adding empty entries to the table.
        const std::string name = U(wxFileName(step.command.output).GetFullName());
        const int result = results.count(name) ? results[name] : 0;
        // Set before the answer is given, so the job finds the cancellation when it decides
        // whether there is a next step.
        if (cancelAfterStep)
            m_host.cancelled = true;
        // There is room for one waiting answer only. That is enough because the next step comes
        // only after StepDone for this one, which Drive calls.
        if (deferred)
        {
            pending = &driver;
            pendingResult = result;
            return;
        }
        // Answers before Take has returned, so with a sink that is not deferred the whole job is
        // over by the time Start returns.
        driver.StepDone(result);
    }

    std::map<std::string, int> results;
    bool deferred = false;
    bool cancelAfterStep = false;
    // Not null exactly while a deferred step waits for its answer; Drive uses it as the condition
    // of its loop.
    JobDriver* pending = nullptr;
    int pendingResult = 0;
    std::vector<JobStep> steps;
    Lines lists;

private:
    JobMode m_mode;
    FakeHost& m_host;
};

// What is left of a job once it has ended. The result starts at 1000, which no test expects, so a
// job whose end was never reported cannot pass for a successful one.
struct Outcome
{
    int result = 1000;
    int processed = 0;
    int failed = 0;
    int endedCalls = 0;
};

// Runs one job from start to end for the tests. A sink that answers at once finishes within Start
// and the loop is skipped; for a deferred one the loop plays the event loop and hands over one
// answer per turn.
Outcome Drive(const JobSettings& settings, FakeHost& host, RecordingSink& sink)
{
    std::unique_ptr<Job> job = MakeJob(settings, sink.Mode(), host);
    Outcome outcome;
    // The callback writes to the local outcome, and the driver refers to the job. Both are
    // declared before the driver and so outlive it.
    JobDriver driver(*job, sink, [&outcome](int result) {
        outcome.result = result;
        ++outcome.endedCalls;
    });
    driver.Start();
    while (sink.pending)
    {
        EXPECT_TRUE(driver.IsRunning());
        JobDriver* pending = sink.pending;
        // Cleared before StepDone, not after: StepDone may hand the sink its next step, which sets
        // pending again, and clearing it afterwards would lose that step and end the loop early.
        sink.pending = nullptr;
        pending->StepDone(sink.pendingResult);
    }
    // Whichever way the job ended, the driver must know it; a job that stalls without a waiting
    // step is caught here.
    EXPECT_FALSE(driver.IsRunning());
    outcome.processed = job->Processed();
    outcome.failed = job->Failed();
    return outcome;
}

// Replaces "$I", "$O" and "$L" with the input and output folders and a
// link to the input folder.
std::string Sub(const std::string& text, const std::string& in, const std::string& out, const std::string& link)
{
    // Each placeholder is two characters long and is replaced wherever it occurs. The search
    // starts from the front again every time, so a folder's path must not contain the placeholder
    // it stands for.
    std::string result = text;
    for (const auto& pair : {std::make_pair(std::string("$I"), in), std::make_pair(std::string("$O"), out),
                             std::make_pair(std::string("$L"), link)})
        for (size_t at; (at = result.find(pair.first)) != std::string::npos;)
            result.replace(at, 2, pair.second);
    return result;
}

// A fresh input folder and output folder per case.
struct Folders
{
    Folders()
    {
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and gtest does
        // not allow that in a constructor.
        EXPECT_EQ(mkdir(in.c_str(), 0755), 0);
        EXPECT_EQ(mkdir(out.c_str(), 0755), 0);
        EXPECT_EQ(symlink(in.c_str(), link.c_str()), 0);
    }
    // The "::" is needed because the member Sub below hides the free function of the same name.
    std::string SubOne(const std::string& line) const { return ::Sub(line, in, out, link); }
    Lines Sub(const Lines& lines) const
    {
        Lines result;
        for (const std::string& line : lines)
            result.push_back(SubOne(line));
        return result;
    }
    // Settings for `inputs`, made as small files in the input folder.
    JobSettings Settings(const Lines& inputs, const std::string& spec, JobKind kind = JobKind::Convert) const
    {
        // The inputs keep the order given, which is the order the job works in. A file that is
        // already there is left alone, so a test may prepare one itself.
        JobSettings settings;
        for (const std::string& name : inputs)
        {
            const std::string path = in + "/" + name;
            if (!FileExists(path))
                WriteFile(path, "clip " + name);
            settings.inputs.push_back(W(path));
        }
        settings.outputFolder = W(out);
        settings.kind = kind;
        settings.outputSpec = W(spec);
        settings.switches = "-c copy";
        return settings;
    }

    // Has to stay the first member: members are initialised in the order of declaration, and the
    // three paths below are built from it.
    TempDir dir;
    std::string in = dir / "in";
    std::string out = dir / "out";
    std::string link = dir / "link";
};

Lines OutputNames(const RecordingSink& sink)
{
    Lines names;
    for (const JobStep& step : sink.steps)
        names.push_back(U(wxFileName(step.command.output).GetFullName()));
    return names;
}

// The full text expected when a run gives -1, the result for an ffmpeg that could not be started;
// the per-file and the join tests share it.
const char* const kStartFailure =
    "Failed to start FFMPEG.\nffmpeg was not found on the PATH. On Debian install it with: sudo apt install ffmpeg";

TEST(PerFileJob, NamesStepsAndRunResults)
{
    // One row is one whole job. The rows with refused names show how the result depends on what
    // came before: refusals followed by a file that is made give 0, a refusal at the end after a
    // made file gives 255, and nothing made at all gives -1.
    const struct Case
    {
        const char* what;
        Lines inputs;
        const char* spec;
        const char* folder;                  // the output folder; "$O" when empty
        std::map<std::string, int> results;  // by output name; 0 otherwise
        bool notifyEach;
        Lines steps;                         // output names, in order
        // A run that fails with 1 adds to failed and leaves the result at 0. A run that ends with
        // 255 or -1 stops the job with that result and is counted in neither number, so b.mkv
        // interrupted after a.mkv gives 255, 1, 0.
        int result, processed, failed;
        Lines statuses, notes, errors;
    } cases[] = {
        {"names", {"a.b.avi", "clip.mov", "README"}, "_x.mkv", "", {}, true,
         {"a.b_x.mkv", "clip_x.mkv", "README_x.mkv"}, 0, 3, 0,
         {"Processing File 1/3: a.b.avi\n", "Processing File 2/3: clip.mov\n", "Processing File 3/3: README\n"},
         {"Completed a.b_x.mkv", "Completed clip_x.mkv", "Completed README_x.mkv"}, {}},
        {"a failed run is counted and the job goes on", {"a.mp4", "b.mp4", "c.mp4"}, ".mkv", "", {{"b.mkv", 1}},
         true, {"a.mkv", "b.mkv", "c.mkv"}, 0, 2, 1,
         {"Processing File 1/3: a.mp4\n", "Processing File 2/3: b.mp4\n", "Processing File 3/3: c.mp4\n"},
         {"Completed a.mkv", "Completed c.mkv"}, {}},
        {"an interrupted run ends the job", {"a.mp4", "b.mp4", "c.mp4"}, ".mkv", "", {{"b.mkv", 255}}, true,
         {"a.mkv", "b.mkv"}, 255, 1, 0, {"Processing File 1/3: a.mp4\n", "Processing File 2/3: b.mp4\n"},
         {"Completed a.mkv"}, {}},
        {"ffmpeg not started", {"a.mp4", "b.mp4"}, ".mkv", "", {{"a.mkv", -1}}, true, {"a.mkv"}, -1, 0, 0,
         {"Processing File 1/2: a.mp4\n", "Execution failed.\n"}, {}, {kStartFailure}},
        // A job that once hung: two refusals, then the one file that can
        // be made, and the job reaches its end.
        {"outputs that would be inputs", {"a.mkv", "a.mp4", "b.mp4"}, ".mkv", "$I", {}, false, {"b.mkv"}, 0, 1, 0,
         {"Processing File 1/3: a.mkv\n", "Invalid output file name.", "Processing File 2/3: a.mp4\n",
          "Invalid output file name.", "Processing File 3/3: b.mp4\n"},
         {},
         {"Error - Cannot overwrite Input file:\n$I/a.mkv\n", "Error - Cannot overwrite Input file:\n$I/a.mkv\n"}},
        {"case differs", {"A.MKV"}, ".mkv", "$I", {}, false, {}, -1, 0, 0,
         {"Processing File 1/1: A.MKV\n", "Invalid output file name."}, {},
         {"Error - Cannot overwrite Input file:\n$I/A.mkv\n"}},
        {"no extension, nothing made: no summary", {"a.mp4", "b"}, "", "", {}, false, {}, -1, 0, 0,
         {"Processing File 1/2: a.mp4\n", "Invalid output file name.", "Processing File 2/2: b\n",
          "Invalid output file name."},
         {}, {"Invalid output file name:\n$O/a\n", "Invalid output file name:\n$O/b\n"}},
        {"a name error after a file was made", {"a.mp4", "b.mkv"}, ".mkv", "$I", {}, false, {"a.mkv"}, 255, 1, 0,
         {"Processing File 1/2: a.mp4\n", "Processing File 2/2: b.mkv\n"}, {},
         {"Error - Cannot overwrite Input file:\n$I/b.mkv\n"}},
        {"a folder in the output name", {"a.mp4"}, "/../x.mkv", "", {}, false, {}, -1, 0, 0,
         {"Processing File 1/1: a.mp4\n", "Invalid output file name."}, {},
         {"Invalid output file name:\n$O/a/../x.mkv\n"}},
        {"through a link to the input folder", {"a.mp4"}, ".mp4", "$L", {}, false, {}, -1, 0, 0,
         {"Processing File 1/1: a.mp4\n", "Invalid output file name."}, {},
         {"Error - Cannot overwrite Input file:\n$L/a.mp4\n"}},
    };
    for (const Case& c : cases)
    {
        // Adds the row's name to every failure below, as the line number alone would not tell the
        // rows apart.
        SCOPED_TRACE(c.what);
        Folders folders;
        JobSettings settings = folders.Settings(c.inputs, c.spec);
        // An empty string in the table means the usual output folder, which Settings has already
        // set.
        if (*c.folder)
            settings.outputFolder = W(folders.SubOne(c.folder));
        settings.notifyEach = c.notifyEach;
        FakeHost host;
        RecordingSink sink(JobMode::Run, host);
        sink.results = c.results;
        sink.deferred = true;  // answered later, as the event loop does
        const Outcome outcome = Drive(settings, host, sink);

        // Whole lists are compared here and below, so a step or message too many, missing or out
        // of order fails as well as a wrong one.
        EXPECT_EQ(OutputNames(sink), c.steps);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.failed, c.failed);
        // The end must be told exactly once, also when the job stops early.
        EXPECT_EQ(outcome.endedCalls, 1);
        EXPECT_EQ(host.Only("status: "), folders.Sub(c.statuses));
        EXPECT_EQ(host.Only("notify: "), c.notes);
        EXPECT_EQ(host.Only("error: "), folders.Sub(c.errors));
        // Only a join sets a working folder; per-file steps leave it empty.
        for (const JobStep& step : sink.steps)
            EXPECT_TRUE(step.workingFolder.empty());
    }
}

TEST(PerFileJob, ExistingOutputsAndTheAnswers)
{
    using A = JobHost;
    // Every row converts a.mp4, b.mp4 and c.mp4 to .mkv; what differs is which outputs exist and
    // what the user says. An "all" answer is asked for once and then holds for the files that
    // follow.
    const struct Case
    {
        const char* what;
        std::vector<JobHost::Answer> answers;
        // In the KEEP ALL row b(1).mkv is here too, so the first free name for b.mkv is b(2).mkv,
        // while a and c get (1).
        Lines existing;  // in the output folder before the job
        Lines asked;     // output names the question was about
        Lines steps;
        // Declining gives 255 here because a.mkv was already made by then.
        int result;
    } cases[] = {
        {"Yes each time", {A::Replace, A::Replace, A::Replace}, {"a.mkv", "b.mkv", "c.mkv"},
         {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv", "b.mkv", "c.mkv"}, 0},
        {"YES TO ALL", {A::ReplaceAll}, {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv"}, {"a.mkv", "b.mkv", "c.mkv"}, 0},
        {"KEEP ALL", {A::KeepAll}, {"a.mkv", "b.mkv", "c.mkv", "b(1).mkv"}, {"a.mkv"},
         {"a(1).mkv", "b(2).mkv", "c(1).mkv"}, 0},
        {"Cancel at the second", {A::Replace, A::Decline}, {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv", "b.mkv"},
         {"a.mkv"}, 255},
        {"only existing outputs are asked about", {A::Replace}, {"b.mkv"}, {"b.mkv"}, {"a.mkv", "b.mkv", "c.mkv"},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        for (const std::string& name : c.existing)
            WriteFile(folders.out + "/" + name, "earlier");
        FakeHost host;
        host.answers.assign(c.answers.begin(), c.answers.end());
        RecordingSink sink(JobMode::Run, host);
        const Outcome outcome = Drive(folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv"), host, sink);
        // Only("ask ") leaves "all: " at the front, so this also checks that every question
        // offered an answer for all files.
        Lines asked;
        for (const std::string& name : c.asked)
            asked.push_back("all: " + folders.out + "/" + name);
        EXPECT_EQ(host.Only("ask "), asked);
        EXPECT_EQ(OutputNames(sink), c.steps);
        EXPECT_EQ(outcome.result, c.result);
        // Answers left over would mean fewer questions than expected; one question too many would
        // get Decline and show up as a wrong result.
        EXPECT_TRUE(host.answers.empty()) << "every answer was asked for";
    }
}

TEST(PerFileJob, AnOutputThatMayNotBeWrittenEndsTheJob)
{
    // Permission bits do not stop root, so the refusal this test waits for would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write anything";
    Folders folders;
    WriteFile(folders.out + "/b.mkv", "earlier");
    ASSERT_EQ(chmod((folders.out + "/b.mkv").c_str(), 0444), 0);
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    const Outcome outcome = Drive(folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv"), host, sink);
    // a.mkv is made, b.mkv is refused, and c.mp4 is not tried although its output would have been
    // free.
    EXPECT_EQ(OutputNames(sink), Lines{"a.mkv"});
    // The missing permission is found without a question being put: there is no use in asking
    // about a file that cannot be replaced anyway.
    EXPECT_TRUE(host.Only("ask").empty());
    EXPECT_EQ(host.Only("error: "),
              Lines{"Error - File is in use, or you do not have write permission:\n" + folders.out + "/b.mkv\n"});
    // 255 and not -1, since one file was made before the refusal.
    EXPECT_EQ(outcome.result, 255);
    EXPECT_EQ(outcome.processed, 1);
}

// Whatever refuses the whole job does so once, before any step.
TEST(Job, RefusalsBeforeAnyStep)
{
    Folders folders;
    const std::string fifo = folders.in + "/pipe.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = folders.in + "/sock.mp4";
    // bind() creates the socket's file in the input folder; nothing ever listens or connects.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array, so the copy is bounded and always ends with a zero.
    snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(mkdir((folders.in + "/folder.mp4").c_str(), 0755), 0);
    // Two links with opposite outcomes: this one leads nowhere and is reported as not found, while
    // link.mp4 leads to a regular file and is missing from the expected errors. So it is the
    // target that counts, not the link.
    ASSERT_EQ(symlink("nowhere.mp4", (folders.in + "/dangling.mp4").c_str()), 0);
    ASSERT_EQ(symlink("a.mp4", (folders.in + "/link.mp4").c_str()), 0);

    // The common start of the message. Each unusable input then gets a line of its own, so the
    // user sees them all at once and not one per attempt.
    const std::string unusable =
        "Error - Only regular files can be processed. These inputs are not regular files, or no longer exist:\n\n";
    // All rows end with -1 and no step, so only the messages differ. A join has already announced
    // its output when its inputs are refused, hence its two statuses.
    const struct Case
    {
        const char* what;
        JobKind kind;
        Lines inputs;
        const char* switches;
        const char* start;
        const char* end;
        Lines errors;
        Lines statuses;
    } cases[] = {
        {"unbalanced quote", JobKind::Convert, {"a.mp4", "b.mp4"}, "-metadata title=\"x", "", "",
         {"Error - The switches have a double quote (\") that is not closed.\n\n-metadata title=\"x\n"},
         {"Execution failed - invalid command line switches.\n"}},
        {"inputs that are no regular files", JobKind::Convert,
         {"a.mp4", "pipe.mp4", "sock.mp4", "folder.mp4", "gone.mp4", "dangling.mp4", "link.mp4", "/dev/null"},
         "-c copy", "", "",
         {unusable + "$I/pipe.mp4  (a named pipe)\n$I/sock.mp4  (a socket)\n$I/folder.mp4  (a folder)\n"
                     "$I/gone.mp4  (not found)\n$I/dangling.mp4  (not found)\n/dev/null  (a device)\n"},
         {"Execution failed - invalid input files.\n"}},
        {"a join of a pipe", JobKind::Join, {"a.mp4", "pipe.mp4"}, "-c copy", "", "",
         {unusable + "$I/pipe.mp4  (a named pipe)\n"},
         {"Concatenating 2 files to Create: j.mkv\n", "Execution failed - invalid input files.\n"}},
        {"a cut that ends before it starts", JobKind::Cut, {"a.mp4", "b.mp4"}, "-c copy", "00:00:02", "00:00:01",
         {"End time must be later than Start time!"}, {"Execution failed - invalid segment times.\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        JobSettings settings;
        for (const std::string& name : c.inputs)
        {
            // A name that starts with a slash is used as it stands, which is how /dev/null gets
            // into the list.
            const std::string path = name[0] == '/' ? name : folders.in + "/" + name;
            // Only these two are made here. The special files exist already, and gone.mp4 must not
            // exist. The folder is shared by all rows, hence the check for a file from an earlier
            // row.
            if ((name == "a.mp4" || name == "b.mp4") && !FileExists(path))
                WriteFile(path, "clip");
            settings.inputs.push_back(W(path));
        }
        settings.outputFolder = W(folders.out);
        settings.kind = c.kind;
        // A join takes the whole output name, the other kinds an ending that is added to each
        // input's name.
        settings.outputSpec = c.kind == JobKind::Join ? "j.mkv" : ".mkv";
        settings.switches = c.switches;
        settings.startTime = c.start;
        settings.endTime = c.end;
        // Both modes must refuse alike. Each gets its own host and sink, so the second transcript
        // does not contain the first.
        for (JobMode mode : {JobMode::Run, JobMode::Script})
        {
            settings.scriptFile = W(folders.dir / "job.sh");
            FakeHost host;
            RecordingSink sink(mode, host);
            const Outcome outcome = Drive(settings, host, sink);
            EXPECT_TRUE(sink.steps.empty());
            EXPECT_EQ(outcome.result, -1);
            EXPECT_EQ(host.Only("error: "), folders.Sub(c.errors));
            EXPECT_EQ(host.Only("status: "), c.statuses);
            EXPECT_FALSE(FileExists(folders.dir / "job.sh"));
        }
    }
    // The output folder is shared by all rows and both modes, so this one check covers every job
    // above.
    EXPECT_EQ(ListFolder(folders.out), Lines{}) << "nothing written";
    close(sock);
}

TEST(PerFileJob, CutSwitchesAreTheSameForEveryFile)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, "_cut.mp4", JobKind::Cut);
    // ffmpeg gets a length and not an end time: 3.5 - 1 = 2.5 seconds, which is the -t 2.5 in both
    // lines below.
    settings.startTime = "00:00:01";
    settings.endTime = "00:00:03.5";
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    EXPECT_EQ(Drive(settings, host, sink).result, 0);
    EXPECT_EQ(host.Only("step: "),
              folders.Sub(Lines{"ffmpeg -ss 00:00:01 -i \"$I/a.mp4\" -t 2.5 -c copy -y \"$O/a_cut.mp4\"",
                           "ffmpeg -ss 00:00:01 -i \"$I/b.mp4\" -t 2.5 -c copy -y \"$O/b_cut.mp4\""}));
}

TEST(PerFileJob, CancelledBetweenSteps)
{
    Folders folders;
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    // The flag goes up while a.mkv is still waiting for its answer. That run then succeeds and is
    // counted, but b.mp4 is not started and the job ends with 255.
    sink.cancelAfterStep = true;
    sink.deferred = true;
    const Outcome outcome = Drive(folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv"), host, sink);
    EXPECT_EQ(OutputNames(sink), Lines{"a.mkv"});
    EXPECT_EQ(outcome.result, 255);
    EXPECT_EQ(outcome.processed, 1);
}

TEST(PerFileJob, KeptTimeOnlyAfterSuccess)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, ".mkv");
    settings.keepFileTime = true;
    // A time far in the past, so that a copied time cannot be confused with that of a file written
    // just now.
    for (const char* name : {"a.mp4", "b.mp4"})
        SetModificationTime(folders.in + "/" + name, 1000000000);
    // The sink "writes" each output as the run would.
    WriteFile(folders.out + "/a.mkv", "new");
    WriteFile(folders.out + "/b.mkv", "new");
    FakeHost host;
    // Both outputs exist already, so the job asks; one answer for all lets it reach b.mkv.
    host.answers = {JobHost::ReplaceAll};
    RecordingSink sink(JobMode::Run, host);
    sink.results = {{"b.mkv", 1}};
    Drive(settings, host, sink);
    EXPECT_EQ(ModificationTime(folders.out + "/a.mkv"), 1000000000);
    // The run for b.mkv fails, so the file keeps the time at which it was written above, which is
    // far more than an hour after the inputs' time.
    EXPECT_GT(ModificationTime(folders.out + "/b.mkv"), 1000000000 + 3600);
}

// A script asks nothing and counts nothing; a line is written per step.
TEST(ScriptJob, LinesWithoutQuestions)
{
    // The row with "_x" has two refused names, a_x and b_x, as neither has an extension: the
    // script is left with its first line only, the result is -1 and no saved message comes. A join
    // of one input goes the per-file way, so ".mkv" is an ending there and gives a.mkv.
    const struct Case
    {
        const char* what;
        JobKind kind;
        Lines inputs;
        const char* spec;
        Lines existing;
        std::string script;  // $L: the list file
        Lines notes;
        int result;
    } cases[] = {
        {"per file", JobKind::Convert, {"a.mp4", "b.mp4"}, ".mkv", {"a.mkv"},
         "#!/bin/sh\nffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"\nffmpeg -i \"$I/b.mp4\" -c copy -y \"$O/b.mkv\"\n",
         {"Batch File saved."}, 0},
        {"per file, last name refused", JobKind::Convert, {"a.mp4", "b"}, "_x", {},
         "#!/bin/sh\n", {}, -1},
        {"join", JobKind::Join, {"a.mp4", "b.mp4"}, "j.mkv", {"j.mkv"},
         "#!/bin/sh\nffmpeg -safe 0 -f concat -i \"$S/ffmpegtemplistfile.txt\" -c copy -y \"$O/j.mkv\"\n",
         {"Batch File saved."}, 0},
        {"join of one file is a conversion", JobKind::Join, {"a.mp4"}, ".mkv", {},
         "#!/bin/sh\nffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"\n", {"Batch File saved."}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        // A folder of its own for the script, which shows that the list file of a join is put
        // beside the script and not with the inputs or outputs.
        const std::string scripts = folders.dir / "scripts";
        ASSERT_EQ(mkdir(scripts.c_str(), 0755), 0);
        for (const std::string& name : c.existing)
            WriteFile(folders.out + "/" + name, "earlier");
        JobSettings settings = folders.Settings(c.inputs, c.spec, c.kind);
        settings.scriptFile = W(scripts + "/job.sh");
        FakeHost host;
        EXPECT_EQ(WriteJobScript(settings, host), c.result);
        std::string expected = folders.SubOne(c.script);
        // "$S", the script folder, is known to this test only, so Folders::Sub leaves it in place
        // and it is filled in here.
        for (size_t at; (at = expected.find("$S")) != std::string::npos;)
            expected.replace(at, 2, scripts);
        EXPECT_EQ(ReadFile(scripts + "/job.sh"), expected);
        EXPECT_EQ(host.Only("notify: "), c.notes);
        // Outputs that exist are no reason to ask while a script is written; the lines carry -y
        // and the files stay as they are, which the next check confirms.
        EXPECT_TRUE(host.Only("ask").empty());
        for (const std::string& name : c.existing)
            EXPECT_EQ(ReadFile(folders.out + "/" + name), "earlier");
    }
}

// A join script needs its list when it is run later, so the list is not removed and must not be
// overwritten. The second script in the same folder gets a list with a number in its name and has
// to refer to that one.
TEST(ScriptJob, SecondJoinScriptKeepsTheFirstList)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, "j.mkv", JobKind::Join);
    FakeHost host;
    settings.scriptFile = W(folders.dir / "one.sh");
    EXPECT_EQ(WriteJobScript(settings, host), 0);
    settings.scriptFile = W(folders.dir / "two.sh");
    EXPECT_EQ(WriteJobScript(settings, host), 0);
    const std::string list = "file '" + folders.in + "/a.mp4'\nfile '" + folders.in + "/b.mp4'\n";
    EXPECT_EQ(ReadFile(folders.dir / "ffmpegtemplistfile.txt"), list);
    EXPECT_EQ(ReadFile(folders.dir / "ffmpegtemplistfile(1).txt"), list);
    EXPECT_NE(ReadFile(folders.dir / "two.sh").find("ffmpegtemplistfile(1).txt"), std::string::npos);
}

TEST(ConcatJob, RunResultsCountEveryInput)
{
    // A join is a single run for all inputs, so the three files are counted together: all
    // processed on 0, all failed on anything else. Unlike in a per-file job, an interrupted or
    // unstarted run counts as failed too, and the run's result is the job's result.
    const struct Case
    {
        const char* what;
        int runResult;
        int result, processed, failed;
        Lines errors;
    } cases[] = {
        {"done", 0, 0, 3, 0, {}},
        {"failed", 1, 1, 0, 3, {}},
        {"interrupted", 255, 255, 0, 3, {}},
        {"not started", -1, -1, 0, 3, {kStartFailure}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        FakeHost host;
        RecordingSink sink(JobMode::Run, host);
        sink.results = {{"j.mkv", c.runResult}};
        sink.deferred = true;
        // The quote in the second name is there for the list file: inside single quotes it has to
        // be written as '\'' (close, escaped quote, open again), as the expected list below shows.
        const Outcome outcome = Drive(folders.Settings({"a.mp4", "b'q.mp4", "c.mp4"}, "j.mkv", JobKind::Join), host, sink);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(host.Only("error: "), c.errors);
        // The job's end is told by whoever runs it, not by the job.
        EXPECT_TRUE(host.Only("notify: ").empty());
        // ASSERT, because the lines below use steps[0] and must not be reached without it.
        ASSERT_EQ(sink.steps.size(), 1u);
        // ffmpeg runs in the first input's folder, from a private list.
        EXPECT_EQ(U(sink.steps[0].workingFolder), folders.in);
        EXPECT_EQ(sink.lists, Lines{"file '" + folders.in + "/a.mp4'\nfile '" + folders.in + "/b'\\''q.mp4'\nfile '" +
                                    folders.in + "/c.mp4'\n"});
        // The step was copied, so the path is still known here although the file it names should
        // be gone.
        const std::string list = U(sink.steps[0].command.input);
        EXPECT_FALSE(FileExists(list)) << "the list goes with the run";
        EXPECT_FALSE(FileExists(U(wxFileName(W(list)).GetPath()))) << "and its folder";
    }
}

TEST(ConcatJob, ExistingOutputAndRefusals)
{
    using A = JobHost;
    // As a join makes a single file, whatever refuses it leaves nothing made, and the result is -1
    // where a per-file job might give 255.
    const struct Case
    {
        const char* what;
        // Only the last part of the name is used, always in the output folder: "/else/where/j.mkv"
        // becomes j.mkv there, and "elsewhere/b.mp4" is refused when that folder holds the input
        // b.mp4. The status still shows the name as it was typed.
        const char* spec;
        const char* folder;  // the output folder; "$O" when empty
        bool outputExists;
        std::vector<JobHost::Answer> answers;
        Lines steps;
        int result;
        Lines statuses, errors;
    } cases[] = {
        {"Yes", "j.mkv", "", true, {A::Replace}, {"j.mkv"}, 0, {"Concatenating 2 files to Create: j.mkv\n"}, {}},
        {"KEEP ALL", "j.mkv", "", true, {A::KeepAll}, {"j(1).mkv"}, 0, {"Concatenating 2 files to Create: j.mkv\n"}, {}},
        {"No", "j.mkv", "", true, {A::Decline}, {}, -1,
         {"Concatenating 2 files to Create: j.mkv\n", "Execution cancelled.\n"}, {}},
        {"only the name counts", "/else/where/j.mkv", "", false, {}, {"j.mkv"}, 0,
         {"Concatenating 2 files to Create: /else/where/j.mkv\n"}, {}},
        {"no extension", "joined", "", false, {}, {}, -1,
         {"Concatenating 2 files to Create: joined\n", "Invalid output file name."},
         {"Invalid output file name:\njoined\n"}},
        {"an input", "a.mp4", "$I", false, {}, {}, -1,
         {"Concatenating 2 files to Create: a.mp4\n", "Invalid output file name."},
         {"Error - Cannot overwrite Input file:\n$I/a.mp4\n"}},
        {"an input, other case", "A.MP4", "$I", false, {}, {}, -1,
         {"Concatenating 2 files to Create: A.MP4\n", "Invalid output file name."},
         {"Error - Cannot overwrite Input file:\n$I/A.MP4\n"}},
        {"an input through a linked folder", "b.mp4", "$L", false, {}, {}, -1,
         {"Concatenating 2 files to Create: b.mp4\n", "Invalid output file name."},
         {"Error - Cannot overwrite Input file:\n$L/b.mp4\n"}},
        {"an input named by the last part", "elsewhere/b.mp4", "$I", false, {}, {}, -1,
         {"Concatenating 2 files to Create: elsewhere/b.mp4\n", "Invalid output file name."},
         {"Error - Cannot overwrite Input file:\n$I/b.mp4\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, c.spec, JobKind::Join);
        if (*c.folder)
            settings.outputFolder = W(folders.SubOne(c.folder));
        if (c.outputExists)
            WriteFile(folders.out + "/j.mkv", "earlier");
        FakeHost host;
        host.answers.assign(c.answers.begin(), c.answers.end());
        RecordingSink sink(JobMode::Run, host);
        const Outcome outcome = Drive(settings, host, sink);
        EXPECT_EQ(OutputNames(sink), c.steps);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(host.Only("status: "), c.statuses);
        EXPECT_EQ(host.Only("error: "), folders.Sub(c.errors));
        // "ask: " without "all", since there is just one output to ask about. KEEP ALL is honoured
        // all the same and leads to j(1).mkv.
        EXPECT_EQ(host.Only("ask: "), c.outputExists ? Lines{folders.out + "/j.mkv"} : Lines{});
    }
}

// The list for ffmpeg has one line per file, so a name with a line break would be torn into two
// entries. The job is refused as a whole rather than joined without that file.
TEST(ConcatJob, LineBreakInANameRefusesTheJob)
{
    Folders folders;
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    const Outcome outcome = Drive(folders.Settings({"a.mp4", "b\nc.mp4"}, "j.mkv", JobKind::Join), host, sink);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_TRUE(sink.steps.empty());
    EXPECT_EQ(host.Only("error: "),
              Lines{"Error - A file name with a line break cannot be joined:\n" + folders.in + "/b\nc.mp4\n"});
}

// An output counts as replacing an input if the names match without regard to case, or if another
// path leads to the same file.
TEST(InputSet, FindsReplacedInputsByNameAndByFile)
{
    Folders folders;
    WriteFile(folders.in + "/a.mp4", "a");
    WriteFile(folders.in + "/b.mp4", "b");
    const std::string& link = folders.link;
    wxArrayString inputs;
    inputs.push_back(W(folders.in + "/a.mp4"));
    inputs.push_back(W(folders.in + "/b.mp4"));
    const InputSet set(inputs);
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/a.mp4")));
    // No file of this name was made, so on a file system that tells case apart only the comparison
    // of names can find it.
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/B.MP4")));
    // The link and the ".." below spell the path differently, yet both lead to the folder of the
    // inputs.
    EXPECT_TRUE(set.WouldReplace(W(link + "/b.mp4")));
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/../in/a.mp4")));
    EXPECT_FALSE(set.WouldReplace(W(folders.in + "/c.mp4")));
    // The same name in another folder is no conflict; otherwise converting into a separate folder
    // without a new ending would be impossible.
    EXPECT_FALSE(set.WouldReplace(W(folders.out + "/a.mp4")));
    EXPECT_TRUE(set.UnusableInputs().empty());
}
}

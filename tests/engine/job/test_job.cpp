// The jobs without a window: a fake host answers the questions and records
// everything the job says, a recording sink takes the steps and answers
// with the results a table gives. Real files in a temporary folder; nothing
// runs.

#include "engine/job/job.h"
#include "engine/files/scriptsink.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include "tests/support/scriptlines.h"

#include <cerrno>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }


// Records, in one ordered transcript, what the job tells its host. A job
// says everything through its host: while a FakeHost lives it is wx's log
// target, and anything the user would see there (a core function that
// reported by itself) fails the test.
class FakeHost : public JobHost, public wxLog
{
public:
    // Hosts may be nested, as long as they end in the reverse order of their making: each gives
    // the log back to the target that was active before it.
    FakeHost() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~FakeHost() override { wxLog::SetActiveTarget(m_previous); }

    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override
    {
        // The text depends on `offerAll`: "ask all: /path" when the answers for all files are
        // offered, "ask: /path" when not. Only("ask ") finds the first form, Only("ask: ") the
        // second and Only("ask") both.
        transcript.push_back("ask" + std::string(offerAll ? " all: " : ": ") + U(outputPath));
        // A question the test did not plan for is declined, so the job ends and the test fails on
        // its results or transcript instead of running on with an invented answer.
        if (answers.empty())
            return Decline;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowStatus(const wxString& text) override { transcript.push_back("status: " + U(text)); }
    void ReportError(const wxString& text) override { transcript.push_back("error: " + U(text)); }
    void Notify(const wxString& message) override { transcript.push_back("notify: " + U(message)); }
    // The job asks for this flag itself, so a test cancels by setting it and the change takes
    // effect when the job next looks.
    bool IsCancelled() const override { return cancelled; }
    void OutputKept(size_t index) override { transcript.push_back("kept: " + std::to_string(index)); }

    // The transcript entries that start with `kind`, without it.
    Lines Only(const std::string& kind) const
    {
        // Comparing from position 0 is fine for lines shorter than `kind`: they are simply unequal
        // and left out.
        Lines out;
        for (const std::string& line : transcript)
            if (line.compare(0, kind.size(), kind) == 0)
                out.push_back(line.substr(kind.size()));
        return out;
    }

    std::deque<Answer> answers;
    Lines transcript;
    bool cancelled = false;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        // Reaches one level further than errors, warnings and messages: a text sent to wx's status
        // bar also fails, since status texts have to come through ShowStatus to be in the
        // transcript.
        if (level <= wxLOG_Status)
            ADD_FAILURE() << "said through wx's log, not the host: " << U(msg);
    }

private:
    wxLog* m_previous;
};

// Takes steps and answers each with the result given for its output's
// name (0 when none is given); a deferred sink answers only when the test
// says so, as the event loop would.
class RecordingSink : public StepSink
{
public:
    RecordingSink(JobMode mode, FakeHost& host) : m_mode(mode), m_host(host) {}

    JobMode Mode() const override { return m_mode; }
    void Take(const JobStep& step, JobDriver& driver) override
    {
        // The step is recorded before it is answered. Answering can make the driver hand over the
        // next step at once, and the steps would otherwise be stored in the wrong order.
        steps.push_back(step);
        m_host.transcript.push_back("step: " + U(step.command.ScriptLine()));
        // The list has to be read now. The job deletes it together with its folder when the run is
        // over, so a test that looked later would find nothing.
        if (step.command.kind == FfmpegCommand::Join)
            lists.push_back(ReadFile(U(step.command.input)));
        const std::string name = U(wxFileName(step.command.output).GetFullName());
        // Asking count first keeps the table as the test wrote it, since operator[] would add an
        // entry for each unknown name.
        const StepOutcome result = results.count(name) ? results[name] : StepOutcome::Done;
        // Set before the answer goes out, so the job finds itself cancelled when it is next asked
        // for a step, while this step still ends with its own result.
        if (cancelAfterStep)
            m_host.cancelled = true;
        // There is room for one waiting step. That suits jobs run one step at a time; ParallelSink
        // below is the one that holds several.
        if (deferred)
        {
            pending = &driver;
            pendingStep = step;
            pendingResult = result;
            return;
        }
        // Answering from inside Take re-enters the driver, so a whole job can run within the first
        // call to Start.
        driver.StepDone(step, result);
    }

    std::map<std::string, StepOutcome> results;
    bool deferred = false;
    bool cancelAfterStep = false;
    // Points at the driver that waits for an answer and does not own it. Drive takes it as the
    // sign that there is something left to answer, and null means the job has nothing running.
    JobDriver* pending = nullptr;
    JobStep pendingStep;
    StepOutcome pendingResult = StepOutcome::Done;
    std::vector<JobStep> steps;
    Lines lists;

private:
    JobMode m_mode;
    FakeHost& m_host;
};

struct Outcome
{
    // A value that no test expects (they use -1, 0, 1 and 255), so a job that never reports its
    // end can't pass as a finished one.
    int result = 1000;
    int processed = 0;
    int failed = 0;
    int skipped = 0;
    int endedCalls = 0;
};

Outcome Drive(const JobSettings& settings, FakeHost& host, RecordingSink& sink)
{
    // Declared before the driver, which keeps a reference to it, so it is destroyed after the
    // driver. The mode comes from the sink, so the job and its sink can't disagree about running
    // or writing a script.
    std::unique_ptr<Job> job = MakeJob(settings, sink.Mode(), host);
    Outcome outcome;
    // Counts its calls as well as keeping the result, because a job that ended twice with the same
    // value would otherwise look right.
    JobDriver driver(*job, sink, [&outcome](int result) {
        outcome.result = result;
        ++outcome.endedCalls;
    });
    driver.Start();
    // With a sink that answers at once, the job is over when Start returns and this loop does
    // nothing. With a deferred one, each turn answers one step, which may bring the next.
    while (sink.pending)
    {
        EXPECT_TRUE(driver.IsRunning());
        JobDriver* pending = sink.pending;
        // Cleared before StepDone and not after: StepDone may call Take, which sets it again for
        // the next step, and clearing it later would lose that step and leave the job running.
        sink.pending = nullptr;
        pending->StepDone(sink.pendingStep, sink.pendingResult);
    }
    EXPECT_FALSE(driver.IsRunning());
    outcome.processed = job->Processed();
    outcome.failed = job->Failed();
    outcome.skipped = job->Skipped();
    return outcome;
}

// Replaces "$I", "$O" and "$L" with the input and output folders and a
// link to the input folder.
std::string Sub(const std::string& text, const std::string& in, const std::string& out, const std::string& link)
{
    std::string result = text;
    // Each mark is replaced until none is left, so one text may name a folder several times. This
    // ends only because the folder paths put in do not contain the marks themselves.
    for (const auto& pair : {std::make_pair(std::string("$I"), in), std::make_pair(std::string("$O"), out),
                             std::make_pair(std::string("$L"), link)})
        for (size_t at; (at = result.find(pair.first)) != std::string::npos;)
            result.replace(at, 2, pair.second);
    return result;
}

// A fresh input folder and output folder per case.
struct Folders
{
    // The members below have their paths by the time this body runs, so it just makes the two
    // folders and the link. The link points at the input folder, giving the same files a second
    // path.
    Folders()
    {
        EXPECT_EQ(mkdir(in.c_str(), 0755), 0);
        EXPECT_EQ(mkdir(out.c_str(), 0755), 0);
        EXPECT_EQ(symlink(in.c_str(), link.c_str()), 0);
    }
    // The leading "::" is needed: inside the class the member Sub hides the function of the same
    // name.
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
        JobSettings settings;
        for (const std::string& name : inputs)
        {
            const std::string path = in + "/" + name;
            // A file already there is left alone, so a test can prepare an input first or ask for
            // settings twice without changing contents or times.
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

    // Must stay the first member. The three paths below are built from it in the order of
    // declaration, and the folder has to exist before the constructor makes anything in it.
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

const char* const kStartFailure =
    "Failed to start FFMPEG.\nffmpeg was not found on the PATH. On Debian install it with: sudo apt install ffmpeg";

// Drives one conversion per input through a deferred sink and compares the steps, the counts and
// the host's texts. An output name is the input's name without its last extension plus the spec,
// so "a.b.avi" with "_x.mkv" gives "a.b_x.mkv" and "README" gives "README_x.mkv".
TEST(PerFileJob, NamesStepsAndRunResults)
{
    const struct Case
    {
        const char* what;
        Lines inputs;
        // The spec is added to the name as plain text. An empty one leaves "a" without an
        // extension, and "/../x.mkv" would lead out of the file name into a path, so both are
        // refused.
        const char* spec;
        const char* folder;                  // the output folder; "$O" when empty
        std::map<std::string, StepOutcome> results;  // by output name; done otherwise
        bool notifyEach;
        Lines steps;                         // output names, in order
        // In this table 0 goes with a last file that was converted, even if an earlier one failed;
        // 255 with a job that broke off, and -1 with nothing made. An interrupted run adds to
        // neither count: with a.mkv done and b.mkv interrupted, the result is 255 with 1 processed
        // and 0 failed.
        int result, processed, failed;
        // A refused name is treated differently before and after the first file is made. Before
        // it, the job says "Invalid output file name." and tries the next input; after it, the
        // refusal ends the job with 255 and no such status.
        Lines statuses, notes, errors;
    } cases[] = {
        {"names", {"a.b.avi", "clip.mov", "README"}, "_x.mkv", "", {}, true,
         {"a.b_x.mkv", "clip_x.mkv", "README_x.mkv"}, 0, 3, 0,
         {"Processing File 1/3: a.b.avi\n", "Processing File 2/3: clip.mov\n", "Processing File 3/3: README\n"},
         {"Completed a.b_x.mkv", "Completed clip_x.mkv", "Completed README_x.mkv"}, {}},
        {"a line break in a name stays on one line", {"line\nbreak.mp4"}, ".mkv", "", {}, true,
         {"line\nbreak.mkv"}, 0, 1, 0, {"Processing File 1/1: line\\x0Abreak.mp4\n"},
         {"Completed line\\x0Abreak.mkv"}, {}},
        {"a failed run is counted and the job goes on", {"a.mp4", "b.mp4", "c.mp4"}, ".mkv", "", {{"b.mkv", StepOutcome::Failed}},
         true, {"a.mkv", "b.mkv", "c.mkv"}, 0, 2, 1,
         {"Processing File 1/3: a.mp4\n", "Processing File 2/3: b.mp4\n", "Processing File 3/3: c.mp4\n"},
         {"Completed a.mkv", "Completed c.mkv"}, {}},
        {"an interrupted run ends the job", {"a.mp4", "b.mp4", "c.mp4"}, ".mkv", "", {{"b.mkv", StepOutcome::Interrupted}}, true,
         {"a.mkv", "b.mkv"}, 255, 1, 0, {"Processing File 1/3: a.mp4\n", "Processing File 2/3: b.mp4\n"},
         {"Completed a.mkv"}, {}},
        {"ffmpeg not started", {"a.mp4", "b.mp4"}, ".mkv", "", {{"a.mkv", StepOutcome::NoProgram}}, true, {"a.mkv"}, -1, 0, 0,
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
        SCOPED_TRACE(c.what);
        Folders folders;
        JobSettings settings = folders.Settings(c.inputs, c.spec);
        // An empty string in the table keeps the output folder that Settings chose. "$I" and "$L"
        // aim the outputs at the inputs' own folder, directly and through the link, where they
        // could replace an input.
        if (*c.folder)
            settings.outputFolder = W(folders.SubOne(c.folder));
        settings.notifyEach = c.notifyEach;
        FakeHost host;
        RecordingSink sink(JobMode::Run, host);
        sink.results = c.results;
        sink.deferred = true;  // answered later, as the event loop does
        const Outcome outcome = Drive(settings, host, sink);

        EXPECT_EQ(OutputNames(sink), c.steps);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(outcome.endedCalls, 1);
        EXPECT_EQ(host.Only("status: "), folders.Sub(c.statuses));
        EXPECT_EQ(host.Only("notify: "), c.notes);
        // A refusal names the output path that was refused, not the input. Two inputs that want
        // the same output therefore give the same text twice, as a.mkv and a.mp4 do.
        EXPECT_EQ(host.Only("error: "), folders.Sub(c.errors));
        for (const JobStep& step : sink.steps)
            EXPECT_TRUE(step.workingFolder.empty());
    }
}

// Three inputs meet outputs that are already there, and each answer decides what happens to its
// own file or to the rest. The answers are used up in order, so a question too many or too few
// shows in the transcript or in the leftover answers.
TEST(PerFileJob, ExistingOutputsAndTheAnswers)
{
    using A = JobHost;
    const struct Case
    {
        const char* what;
        // Replace and Skip settle one file, while ReplaceAll, KeepAll and SkipAll settle the later
        // ones without asking again. KeepAll takes the first free number: with b.mkv and b(1).mkv
        // there, the new file becomes b(2).mkv.
        std::vector<JobHost::Answer> answers;
        Lines existing;  // in the output folder before the job
        Lines asked;     // output names the question was about
        Lines steps;
        // Declining gives 255 even when nothing was made, as in "Skip, then Cancel". Keeping old
        // outputs is not a failure, so skipping all three still gives 0.
        int result;
        // Input indexes counted from 0, as OutputKept receives them. With a.mkv and c.mkv kept out
        // of three, they are 0 and 2. Cases that keep nothing leave this field out.
        Lines kept = {};  // the steps not run: their outputs were kept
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
        // A kept output is no failure: the job completes.
        {"Skip, Yes, Skip", {A::Skip, A::Replace, A::Skip}, {"a.mkv", "b.mkv", "c.mkv"},
         {"a.mkv", "b.mkv", "c.mkv"}, {"b.mkv"}, 0, {"0", "2"}},
        {"SKIP ALL: only the missing outputs are made", {A::SkipAll}, {"a.mkv", "c.mkv"}, {"a.mkv"}, {"b.mkv"}, 0,
         {"0", "2"}},
        {"SKIP ALL over every output", {A::SkipAll}, {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv"}, {}, 0,
         {"0", "1", "2"}},
        {"Skip, then Cancel", {A::Skip, A::Decline}, {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv", "b.mkv"}, {}, 255,
         {"0"}},
        {"Yes, then SKIP ALL", {A::Replace, A::SkipAll}, {"a.mkv", "b.mkv", "c.mkv"}, {"a.mkv", "b.mkv"},
         {"a.mkv"}, 0, {"1", "2"}},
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
        Lines asked;
        // A job with several files offers the answers for all of them, so each recorded question
        // starts with "all: " once Only has removed "ask ".
        for (const std::string& name : c.asked)
            asked.push_back("all: " + folders.out + "/" + name);
        EXPECT_EQ(host.Only("ask "), asked);
        EXPECT_EQ(OutputNames(sink), c.steps);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(host.Only("kept: "), c.kept);
        // The count and the notices have to agree: one OutputKept call for each skipped file.
        EXPECT_EQ(outcome.skipped, static_cast<int>(c.kept.size()));
        EXPECT_EQ(outcome.processed, static_cast<int>(c.steps.size()));
        EXPECT_TRUE(host.answers.empty()) << "every answer was asked for";
    }
}

TEST(PerFileJob, AnOutputThatMayNotBeWrittenEndsTheJob)
{
    Folders folders;
    // The folder may take new files; the existing output may not be written.
    ASSERT_EQ(chmod(folders.dir.path().c_str(), 0755), 0);
    // Open to others, because the run below happens as another user who has to be able to create
    // a.mkv here.
    ASSERT_EQ(chmod(folders.out.c_str(), 0777), 0);
    WriteFile(folders.out + "/b.mkv", "earlier");
    // Read-only for everybody, its owner included, while the folder itself stays writable. The job
    // has to look at the file and not just at the folder.
    ASSERT_EQ(chmod((folders.out + "/b.mkv").c_str(), 0444), 0);
    // The inputs are created here, before the change of user, so making them does not depend on
    // that user's rights.
    const JobSettings settings = folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv");
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    Outcome outcome;
    {
        // Needed because root may write to a file whatever its mode says, and the refusal would
        // never come up. The block ends right after the run, so the checks and the cleanup are
        // done with the test's own rights again.
        const AsOrdinaryUser user;
        outcome = Drive(settings, host, sink);
    }
    EXPECT_EQ(OutputNames(sink), Lines{"a.mkv"});
    // Asking whether to replace a file that can't be written would be pointless, so the refusal
    // comes without a question. It also ends the job: a.mkv is made, b.mkv is refused and c.mp4 is
    // never tried.
    EXPECT_TRUE(host.Only("ask").empty());
    EXPECT_EQ(host.Only("error: "),
              Lines{"Error - File is in use, or you do not have write permission:\n" + folders.out + "/b.mkv\n"});
    EXPECT_EQ(outcome.result, 255);
    EXPECT_EQ(outcome.processed, 1);
}

// Whatever refuses the whole job does so once, before any step.
TEST(Job, RefusalsBeforeAnyStep)
{
    Folders folders;
    const std::string fifo = folders.in + "/pipe.mp4";
    // Reading a named pipe blocks until somebody writes to it, so an input like this has to be
    // recognised by its kind and not by opening it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = folders.in + "/sock.mp4";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address holds the path in a fixed array, so the copy is bounded by its size and always
    // ends with a zero. The bind that follows is what creates the socket file on disk.
    snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(mkdir((folders.in + "/folder.mp4").c_str(), 0755), 0);
    ASSERT_EQ(symlink("nowhere.mp4", (folders.in + "/dangling.mp4").c_str()), 0);
    // The target is relative to the link's own folder. a.mp4 is written by the first case below,
    // so by the time link.mp4 is used it leads to a regular file; it is missing from the expected
    // errors because such a link is accepted.
    ASSERT_EQ(symlink("a.mp4", (folders.in + "/link.mp4").c_str()), 0);

    // Followed by one line for each unusable input with its reason in brackets. The bad ones are
    // gathered into a single message, so the user sees them together and not one per attempt.
    const std::string unusable =
        "Error - Only regular files can be processed. These inputs are not regular files, or no longer exist:\n\n";
    const struct Case
    {
        const char* what;
        JobKind kind;
        Lines inputs;
        const char* switches;
        const char* start;
        const char* end;
        Lines errors;
        // A join announces itself before its inputs are looked at, so its refusal follows the
        // "Concatenating" line. The other kinds give just the reason.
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
            // Names that start with a slash are taken as they are, which lets a case use
            // /dev/null. The others are placed in the input folder.
            const std::string path = name[0] == '/' ? name : folders.in + "/" + name;
            // Limited to these two names on purpose. Writing to "gone.mp4" or "dangling.mp4" would
            // create the very file whose absence is tested, and writing to the pipe would wait for
            // a reader.
            if ((name == "a.mp4" || name == "b.mp4") && !FileExists(path))
                WriteFile(path, "clip");
            settings.inputs.push_back(W(path));
        }
        settings.outputFolder = W(folders.out);
        settings.kind = c.kind;
        settings.outputSpec = c.kind == JobKind::Join ? "j.mkv" : ".mkv";
        settings.switches = c.switches;
        settings.startTime = c.start;
        settings.endTime = c.end;
        // The checks belong to the job and not to its sink, so running and writing a script have
        // to refuse in the same words and with the same result.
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
            // In script mode the refusal comes before the file is opened, so no empty or
            // half-written script is left for the user to run.
            EXPECT_FALSE(FileExists(folders.dir / "job.sh"));
        }
    }
    EXPECT_EQ(ListFolder(folders.out), Lines{}) << "nothing written";
    close(sock);
}

// The segment from 1 to 3.5 seconds becomes "-ss 00:00:01" before "-i" and a length of 2.5 after
// it. Both lines must carry the same values, with only the input and output names changing between
// them.
TEST(PerFileJob, CutSwitchesAreTheSameForEveryFile)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, "_cut.mp4", JobKind::Cut);
    settings.startTime = "00:00:01";
    settings.endTime = "00:00:03.5";
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    EXPECT_EQ(Drive(settings, host, sink).result, 0);
    EXPECT_EQ(host.Only("step: "),
              folders.Sub(Lines{"ffmpeg -ss 00:00:01 -i \"$I/a.mp4\" -t 2.5 -c copy -y \"$O/a_cut.mp4\"",
                           "ffmpeg -ss 00:00:01 -i \"$I/b.mp4\" -t 2.5 -c copy -y \"$O/b_cut.mp4\""}));
}

// The flag goes up while a.mkv is still running, and that run then ends well. It is counted as
// processed, but the job looks at the flag before going on, so b.mp4 is never taken and the result
// is 255.
TEST(PerFileJob, CancelledBetweenSteps)
{
    Folders folders;
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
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
    // A time far in the past, so a copied time can't be mistaken for the moment the test wrote a
    // file.
    for (const char* name : {"a.mp4", "b.mp4"})
        SetModificationTime(folders.in + "/" + name, 1000000000);
    // The sink "writes" each output as the run would.
    WriteFile(folders.out + "/a.mkv", "new");
    // Both outputs are there before the job starts, so the job asks about them. The single
    // ReplaceAll in the host's answers covers both.
    WriteFile(folders.out + "/b.mkv", "new");
    FakeHost host;
    host.answers = {JobHost::ReplaceAll};
    RecordingSink sink(JobMode::Run, host);
    sink.results = {{"b.mkv", StepOutcome::Failed}};
    Drive(settings, host, sink);
    // The time is copied when the step ends with success. b.mkv belongs to a failed run and keeps
    // the time it was written, which is years past the input's; the margin of an hour just makes
    // the difference plain.
    EXPECT_EQ(ModificationTime(folders.out + "/a.mkv"), 1000000000);
    EXPECT_GT(ModificationTime(folders.out + "/b.mkv"), 1000000000 + 3600);
}

// A script asks nothing and counts nothing; a line is written per step.
TEST(ScriptJob, LinesWithoutQuestions)
{
    const struct Case
    {
        const char* what;
        JobKind kind;
        Lines inputs;
        const char* spec;
        Lines existing;
        // The marks are filled in later, and the lines are put through the helper that makes each
        // stand alone when the script was written. An empty text goes with a job that had no
        // command to write.
        std::string script;  // $L: the list file
        Lines notes;
        int result;
        const char* before = nullptr;  // the script file's content before
        // With the spec ".mkv", c.mkv in the output folder would be converted onto itself. This
        // gives a refusal after the line for b.mp4 has been written, and the job still counts as a
        // success with that one line.
        const char* lastInOutput = nullptr;  // a last input in the output folder
    } cases[] = {
        {"per file", JobKind::Convert, {"a.mp4", "b.mp4"}, ".mkv", {"a.mkv"},
         "#!/bin/sh\nffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"\nffmpeg -i \"$I/b.mp4\" -c copy -y \"$O/b.mkv\"\n",
         {"Batch File saved as $S/job.sh."}, 0},
        // No command at all: an older script stays as it was.
        {"per file, every name refused", JobKind::Convert, {"a.mp4", "b"}, "_x", {}, "", {}, -1},
        {"per file, every name refused, older script", JobKind::Convert, {"a.mp4", "b"}, "_x", {},
         "older script\n", {}, -1, "older script\n"},
        // The lines written are saved and said to be, the refusal reported.
        {"per file, last name refused", JobKind::Convert, {"b.mp4"}, ".mkv", {},
         "#!/bin/sh\nffmpeg -i \"$I/b.mp4\" -c copy -y \"$O/b.mkv\"\n", {"Batch File saved as $S/job.sh."}, 0,
         "older script\n", "c.mkv"},
        {"join", JobKind::Join, {"a.mp4", "b.mp4"}, "j.mkv", {"j.mkv"},
         "#!/bin/sh\nffmpeg -safe 0 -f concat -i \"$S/ffmpegtemplistfile.txt\" -c copy -y \"$O/j.mkv\"\n",
         {"Batch File saved as $S/job.sh."}, 0},
        {"join of one file is a conversion", JobKind::Join, {"a.mp4"}, ".mkv", {},
         "#!/bin/sh\nffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"\n", {"Batch File saved as $S/job.sh."}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        // A folder apart from the inputs and outputs, so what the job writes beside its script,
        // such as a join's list, can be told from the rest.
        const std::string scripts = folders.dir / "scripts";
        ASSERT_EQ(mkdir(scripts.c_str(), 0755), 0);
        for (const std::string& name : c.existing)
            WriteFile(folders.out + "/" + name, "earlier");
        JobSettings settings = folders.Settings(c.inputs, c.spec, c.kind);
        settings.scriptFile = W(scripts + "/job.sh");
        // An older script shows whether the file is replaced. It has to be when there is at least
        // one command, and has to stay as it is when every name is refused.
        if (c.before)
            WriteFile(scripts + "/job.sh", c.before);
        if (c.lastInOutput)
        {
            // Its output would replace it: refused.
            WriteFile(folders.out + "/" + c.lastInOutput, "an input");
            settings.inputs.push_back(W(folders.out + "/" + c.lastInOutput));
        }
        FakeHost host;
        EXPECT_EQ(WriteJobScript(settings, host), c.result);
        std::string expected = folders.SubOne(c.script);
        // The folder helper knows nothing of "$S", which exists in this test alone, so it is
        // replaced here in a second pass.
        for (size_t at; (at = expected.find("$S")) != std::string::npos;)
            expected.replace(at, 2, scripts);
        // A script kept from before keeps its old lines.
        if (c.result == 0)
            expected = StandingAloneLines(expected);
        EXPECT_EQ(ReadFile(scripts + "/job.sh"), expected);
        std::vector<std::string> notes = c.notes;
        for (std::string& note : notes)
            if (note.find("$S") != std::string::npos)
                note.replace(note.find("$S"), 2, scripts);
        EXPECT_EQ(host.Only("notify: "), notes);
        // The outputs marked as existing would raise a question in a run. A script makes nothing
        // itself, so it writes its line without asking and leaves those files alone.
        EXPECT_TRUE(host.Only("ask").empty());
        for (const std::string& name : c.existing)
            EXPECT_EQ(ReadFile(folders.out + "/" + name), "earlier");
    }
}

// Each line of a script stands alone, so the lines can be run in any
// order, from any folder, on several processors or machines at once: an
// output folder typed relative to ours is written out in full.
TEST(ScriptJob, EveryLineNamesAbsolutePaths)
{
    const struct Case
    {
        JobKind kind;
        const char* spec;
        Lines lines;
    } cases[] = {
        {JobKind::Convert, ".mkv",
         {"ffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"", "ffmpeg -i \"$I/b.mp4\" -c copy -y \"$O/b.mkv\""}},
        {JobKind::Cut, "_s.mkv",
         {"ffmpeg -ss 00:00:01 -i \"$I/a.mp4\" -t 1.0 -c copy -y \"$O/a_s.mkv\"",
          "ffmpeg -ss 00:00:01 -i \"$I/b.mp4\" -t 1.0 -c copy -y \"$O/b_s.mkv\""}},
        {JobKind::Join, "j.mkv", {"ffmpeg -safe 0 -f concat -i \"$I/ffmpegtemplistfile.txt\" -c copy -y \"$O/j.mkv\""}},
    };
    // The working folder belongs to the whole process, so it is remembered here and put back in
    // each turn, before the temporary folder is removed.
    const wxString ours = wxGetCwd();
    for (const Case& c : cases)
    {
        Folders folders;
        JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, c.spec, c.kind);
        // Set for all three kinds but used by the cut alone, where 1 to 2 seconds gives "-t 1.0".
        settings.startTime = "00:00:01";
        settings.endTime = "00:00:02";
        settings.scriptFile = W(folders.in + "/job.sh");
        ASSERT_TRUE(wxSetWorkingDirectory(W(folders.dir.path())));
        // Relative on purpose: with the working folder changed just above, it means the same
        // folder as "$O". The expected lines still hold the full path.
        settings.outputFolder = "out";
        FakeHost host;
        // Kept in a variable, so the working folder is restored before the result is checked.
        const int result = WriteJobScript(settings, host);
        ASSERT_TRUE(wxSetWorkingDirectory(ours));
        EXPECT_EQ(result, 0);
        Lines lines = {"#!/bin/sh"};
        for (const std::string& line : c.lines)
            lines.push_back(StandingAlone(folders.SubOne(line)));
        // The whole file is compared, the first line and the final line break included, so an
        // extra line would fail as well.
        std::string expected;
        for (const std::string& line : lines)
            expected += line + "\n";
        EXPECT_EQ(ReadFile(folders.in + "/job.sh"), expected);
    }
}

// A script or a join's list that cannot be written: the system's reason,
// with the path, reaches the user before the job's own message, and
// nothing of the failed save stays.
TEST(ScriptJob, AFileThatCannotBeWrittenIsReportedWithTheSystemsReason)
{
    const std::string scriptFailed = "status: Execution failed - could not create batch script file.\n";
    const std::string listFailed = "status: Execution failed - could not create concatenation list file.\n";
    const std::string joining = "status: Concatenating 2 files to Create: j.mkv\n";
    // The full disk is imitated with a limit on file size. A write past that limit fails with
    // EFBIG, so this is the reason expected in the messages and not the one for a disk without
    // space.
    const std::string full = SystemReason(EFBIG);
    const struct Case
    {
        const char* what;
        JobKind kind;
        const char* script;  // under $S
        // Its length after the marks are filled in becomes the limit. "#!/b" stops the script
        // within its first line, while the line for a.mp4 lets one command through and stops at
        // the next.
        const char* fits;    // what fits on the disk before it is full; nullptr: no limit
        // The complete transcript in order, not just the errors, because the order is the point:
        // first the system's reason, then the job's status, then the job's own error.
        Lines transcript;    // $S: the scripts' folder
        Lines left;          // in $S afterwards
    } cases[] = {
        {"a script in a missing folder", JobKind::Convert, "missing/job.sh", nullptr,
         {"error: can't open file '$S/missing/job.sh'" + SystemReason(ENOENT), scriptFailed,
          "error: Error - Failed to open file:\n$S/missing/job.sh"},
         {}},
        {"a folder under the script's name", JobKind::Convert, "folder.sh", nullptr,
         {"error: can't open file '$S/folder.sh'" + SystemReason(EISDIR), scriptFailed,
          "error: Error - Failed to open file:\n$S/folder.sh"},
         {"folder.sh"}},
        {"a disk full before the script's first line", JobKind::Convert, "job.sh", "#!/b",
         {"error: failed to flush the file '$S/job.sh'" + full, scriptFailed, "error: Error Writing to File:\n$S/job.sh"},
         {}},
        {"a disk full at the second command", JobKind::Convert, "job.sh",
         "#!/bin/sh\nffmpeg -i \"$I/a.mp4\" -c copy -y \"$O/a.mkv\"\n",
         {"status: Processing File 1/2: a.mp4\n", "status: ", "status: Processing File 2/2: b.mp4\n",
          "error: failed to flush the file '$S/job.sh'" + full, scriptFailed, "error: Error Writing to File:\n$S/job.sh"},
         {}},
        {"a join's list in a missing folder", JobKind::Join, "missing/job.sh", nullptr,
         {joining, "error: can't open file '$S/missing/ffmpegtemplistfile.txt'" + SystemReason(ENOENT),
          listFailed, "error: Error - Failed to open file:\n$S/missing/ffmpegtemplistfile.txt"},
         {}},
        {"a join's list on a full disk", JobKind::Join, "job.sh", "file",
         {joining, "error: failed to flush the file '$S/ffmpegtemplistfile.txt'" + full, listFailed,
          "error: Error Writing to File:\n$S/ffmpegtemplistfile.txt"},
         {}},
        {"a join's script on a disk full after its list", JobKind::Join, "job.sh",
         "file '$I/a.mp4'\nfile '$I/b.mp4'\n",
         {joining, "error: failed to flush the file '$S/job.sh'" + full, scriptFailed,
          "error: Error Writing to File:\n$S/job.sh"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        const std::string scripts = folders.dir / "scripts";
        ASSERT_EQ(mkdir(scripts.c_str(), 0755), 0);
        // Opening a folder for writing fails with EISDIR. The folder must still be there
        // afterwards, so its name is what the case expects to be left.
        if (std::string(c.script) == "folder.sh")
        {
            ASSERT_EQ(mkdir((scripts + "/folder.sh").c_str(), 0755), 0);
        }
        // Does the work of SubOne and then fills in "$S", so the limit's text and the transcript
        // go through the same replacement.
        const auto sub = [&](const std::string& text) {
            std::string result = folders.SubOne(text);
            for (size_t at; (at = result.find("$S")) != std::string::npos;)
                result.replace(at, 2, scripts);
            return result;
        };
        JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, c.kind == JobKind::Join ? "j.mkv" : ".mkv", c.kind);
        settings.scriptFile = W(scripts + "/" + c.script);
        FakeHost host;
        int result = 0;
        {
            // Applies to each file by itself and not to their sum. That is how the last case
            // works: the list just fits, and the longer script after it does not. The block ends
            // before the checks, which must not write under the limit.
            const FileSizeLimit limit(c.fits ? StandingAloneLines(sub(c.fits)).size() : 0);
            result = WriteJobScript(settings, host);
        }
        EXPECT_EQ(result, -1);
        Lines expected;
        for (const std::string& line : c.transcript)
            expected.push_back(sub(line));
        EXPECT_EQ(host.transcript, expected);
        // A half-written script must not stay, and neither may a join's list once the script that
        // needed it has failed.
        EXPECT_EQ(ListFolder(scripts), c.left);
    }
}

TEST(ScriptJob, SecondJoinScriptKeepsTheFirstList)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4"}, "j.mkv", JobKind::Join);
    FakeHost host;
    settings.scriptFile = W(folders.dir / "one.sh");
    EXPECT_EQ(WriteJobScript(settings, host), 0);
    // The second script goes into the same folder, where the first one still refers to its list by
    // name. Writing over that list could change what the first script joins, so a new number is
    // taken.
    settings.scriptFile = W(folders.dir / "two.sh");
    EXPECT_EQ(WriteJobScript(settings, host), 0);
    const std::string list = "file '" + folders.in + "/a.mp4'\nfile '" + folders.in + "/b.mp4'\n";
    EXPECT_EQ(ReadFile(folders.dir / "ffmpegtemplistfile.txt"), list);
    EXPECT_EQ(ReadFile(folders.dir / "ffmpegtemplistfile(1).txt"), list);
    // A second list would be of no use if the second script still named the first, so the text of
    // the script is checked too.
    EXPECT_NE(ReadFile(folders.dir / "two.sh").find("ffmpegtemplistfile(1).txt"), std::string::npos);

    // A script under the list's own name: the list takes the next free
    // number, past one an earlier script keeps.
    settings.scriptFile = W(folders.dir / "ffmpegtemplistfile(2).txt");
    EXPECT_EQ(WriteJobScript(settings, host), 0);
    EXPECT_EQ(ReadFile(folders.dir / "ffmpegtemplistfile(3).txt"), list);
    EXPECT_NE(ReadFile(folders.dir / "ffmpegtemplistfile(2).txt").find("ffmpegtemplistfile(3).txt"),
              std::string::npos);
}

// A join is one step for all its inputs, so they are counted together: three inputs give 3
// processed or 3 failed. An interrupted join counts them as failed, unlike a job per file, where
// an interrupted run is not counted at all.
TEST(ConcatJob, RunResultsCountEveryInput)
{
    const struct Case
    {
        const char* what;
        StepOutcome runOutcome;
        // Here a failed run gives 1, since there is no later file to bring the result back to 0.
        // Interrupted is 255 and not started is -1, as with a job per file.
        int result, processed, failed;
        Lines errors;
    } cases[] = {
        {"done", StepOutcome::Done, 0, 3, 0, {}},
        {"failed", StepOutcome::Failed, 1, 0, 3, {}},
        {"interrupted", StepOutcome::Interrupted, 255, 0, 3, {}},
        {"not started", StepOutcome::NoProgram, -1, 0, 3, {kStartFailure}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        FakeHost host;
        RecordingSink sink(JobMode::Run, host);
        sink.results = {{"j.mkv", c.runOutcome}};
        sink.deferred = true;
        // The quote in b'q.mp4 tests the list's quoting. Inside single quotes it is written as a
        // closing quote, an escaped quote and an opening one, which turns the name into
        // b'\''q.mp4.
        const Outcome outcome = Drive(folders.Settings({"a.mp4", "b'q.mp4", "c.mp4"}, "j.mkv", JobKind::Join), host, sink);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(host.Only("error: "), c.errors);
        // The job's end is told by whoever runs it, not by the job.
        EXPECT_TRUE(host.Only("notify: ").empty());
        // An ASSERT and not an EXPECT, because the lines below read the first step and would reach
        // outside the vector if there were none.
        ASSERT_EQ(sink.steps.size(), 1u);
        // ffmpeg runs in the first input's folder, from a private list.
        EXPECT_EQ(U(sink.steps[0].workingFolder), folders.in);
        // Compared with the copy the sink made during Take, since the file itself is gone by now.
        EXPECT_EQ(sink.lists, Lines{"file '" + folders.in + "/a.mp4'\nfile '" + folders.in + "/b'\\''q.mp4'\nfile '" +
                                    folders.in + "/c.mp4'\n"});
        const std::string list = U(sink.steps[0].command.input);
        EXPECT_FALSE(FileExists(list)) << "the list goes with the run";
        EXPECT_FALSE(FileExists(U(wxFileName(W(list)).GetPath()))) << "and its folder";
    }
}

// A join makes a single output, so it has a single question and a refusal ends it at once.
// Declining gives -1 and "Execution cancelled.", where a job per file gives 255.
TEST(ConcatJob, ExistingOutputAndRefusals)
{
    using A = JobHost;
    const struct Case
    {
        const char* what;
        // Only the last part of the name is used, in the chosen output folder: "/else/where/j.mkv"
        // makes j.mkv there. The check against the inputs uses that shortened name too, which is
        // why "elsewhere/b.mp4" is refused when the folder is the inputs' own.
        const char* spec;
        const char* folder;  // the output folder; "$O" when empty
        bool outputExists;
        std::vector<JobHost::Answer> answers;
        Lines steps;
        int result;
        // The first status repeats the name as it was typed, even where just its last part is
        // used, and it comes before the name is checked.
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
        // Recorded without "all", because a join does not offer the answers meant for several
        // files. KeepAll is still understood when it comes and gives j(1).mkv.
        EXPECT_EQ(host.Only("ask: "), c.outputExists ? Lines{folders.out + "/j.mkv"} : Lines{});
    }
}

// The list has one entry per line, so a break inside a name would tear its entry apart. A job per
// file takes such a name, since there it is one argument of the command; the join has to refuse it
// before any step.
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

TEST(InputSet, FindsReplacedInputsByNameAndByFile)
{
    Folders folders;
    WriteFile(folders.in + "/a.mp4", "a");
    WriteFile(folders.in + "/b.mp4", "b");
    const std::string& link = folders.link;
    wxArrayString inputs;
    inputs.push_back(W(folders.in + "/a.mp4"));
    inputs.push_back(W(folders.in + "/b.mp4"));
    // Holds two inputs, and the checks below go through the ways a path can mean one of them: the
    // same text, another case, a link to the folder, and a detour through "..".
    const InputSet set(inputs);
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/a.mp4")));
    // No file called B.MP4 was made, so a look at the disk would find nothing on a system that
    // tells case apart. The match has to come from comparing the names without regard to case.
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/B.MP4")));
    EXPECT_TRUE(set.WouldReplace(W(link + "/b.mp4")));
    EXPECT_TRUE(set.WouldReplace(W(folders.in + "/../in/a.mp4")));
    EXPECT_FALSE(set.WouldReplace(W(folders.in + "/c.mp4")));
    // The same file name in another folder is no conflict, so the folder has to count as well.
    EXPECT_FALSE(set.WouldReplace(W(folders.out + "/a.mp4")));
    EXPECT_TRUE(set.UnusableInputs().empty());
}

// Several steps at once: a sink that keeps every step it takes until the
// test answers it, in any order, as runs ending from the event loop would.
class ParallelSink : public StepSink
{
public:
    explicit ParallelSink(FakeHost& host) : m_host(host) {}

    JobMode Mode() const override { return JobMode::Run; }
    void Take(const JobStep& step, JobDriver& driver) override
    {
        // Kept because the answers come later, from the test's own loop and not from inside this
        // call.
        m_driver = &driver;
        const std::string name = U(step.output.GetFullName());
        m_host.transcript.push_back("step: " + name);
        taken.push_back(name);
        // Two runs writing one file at the same time would mix it.
        for (const JobStep& running : pending)
            EXPECT_NE(running.output, step.output) << name;
        // Added after the check for a shared output, or the step would be compared with itself.
        pending.push_back(step);
        maxInFlight = std::max(maxInFlight, pending.size());
        // The driver has to count the step before it hands it over. If it counted afterwards, it
        // would be one short here and could start more runs than allowed.
        EXPECT_EQ(driver.InFlight(), pending.size());
        // Such a run never gets going, so it is answered from within Take, where the step just
        // added is the last one. The driver therefore has to cope with a step that ends before the
        // call that started it returns.
        if (results.count(name) && results[name] == StepOutcome::NoProgram)
            Answer(pending.size() - 1);  // a start failure is known at once
    }

    // Answers pending step `at` with its result from the table (0 when
    // none), after "writing" its output when the run succeeds.
    void Answer(size_t at)
    {
        // Copied, because the original is erased on the next line. The removal has to come before
        // StepDone, which may take further steps that add to the same vector and compare its size
        // with the driver's count.
        const JobStep step = pending[at];
        pending.erase(pending.begin() + long(at));
        const std::string name = U(step.output.GetFullName());
        const StepOutcome result = results.count(name) ? results[name] : StepOutcome::Done;
        // The output is written before the driver hears of the success, as a real run would do it,
        // so a job that sets the file's time finds the file. The content names the input, which
        // lets a test see whose run wrote last.
        if (result == StepOutcome::Done)
            WriteFile(U(step.output.GetFullPath()), "made from " + U(step.command.input));
        m_driver->StepDone(step, result);
    }

    std::map<std::string, StepOutcome> results;
    std::vector<JobStep> pending;
    Lines taken;
    size_t maxInFlight = 0;

private:
    FakeHost& m_host;
    JobDriver* m_driver = nullptr;
};

// Answering the newest step first makes the runs end in another order than they began, which
// brings out results or names that are tied to the wrong step.
enum class Order
{
    OldestFirst,
    NewestFirst
};

// Runs the job with `parallel` steps at once, answering in `order`;
// `beforeAnswer` may look at the sink before each answer.
Outcome DriveParallel(JobSettings settings, int parallel, FakeHost& host, ParallelSink& sink,
                      Order order = Order::OldestFirst, const std::function<void()>& beforeAnswer = {})
{
    // The settings came in by value, so the caller's copy keeps its own number.
    settings.maxParallel = parallel;
    std::unique_ptr<Job> job = MakeJob(settings, JobMode::Run, host);
    Outcome outcome;
    JobDriver driver(*job, sink, [&outcome](int result) {
        outcome.result = result;
        ++outcome.endedCalls;
    });
    driver.Start();
    while (!sink.pending.empty())
    {
        EXPECT_TRUE(driver.IsRunning());
        // An empty std::function counts as false, so tests that need no hook can leave it out.
        if (beforeAnswer)
            beforeAnswer();
        // Looked at again because the hook may answer steps itself. With nothing left, the index
        // below would wrap around when 1 is taken from 0.
        if (sink.pending.empty())
            break;
        sink.Answer(order == Order::OldestFirst ? 0 : sink.pending.size() - 1);
    }
    // Leaving the loop with the driver still running would mean a job that waits for a step nobody
    // holds.
    EXPECT_FALSE(driver.IsRunning());
    outcome.processed = job->Processed();
    outcome.failed = job->Failed();
    outcome.skipped = job->Skipped();
    return outcome;
}

// Where the first step is in the transcript; its size when none was taken.
size_t FirstStep(const Lines& transcript)
{
    // "step: " has six characters, hence the 6. The size of the transcript serves as "none", which
    // is greater than the index of any entry.
    for (size_t i = 0; i < transcript.size(); ++i)
        if (transcript[i].compare(0, 6, "step: ") == 0)
            return i;
    return transcript.size();
}

TEST(ParallelJob, AtMostNInFlightWithEveryQuestionFirst)
{
    const Lines inputs = {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4", "f.mp4", "g.mp4"};
    // The 8 is more than the seven inputs and the 1 is the plain sequence, so both ends of the
    // setting are covered. Each number is tried with both orders of answering.
    for (const int n : {1, 2, 3, 4, 8})
        for (const Order order : {Order::OldestFirst, Order::NewestFirst})
        {
            SCOPED_TRACE("N = " + std::to_string(n) + (order == Order::NewestFirst ? ", newest first" : ""));
            Folders folders;
            JobSettings settings = folders.Settings(inputs, ".mkv");
            settings.notifyEach = true;
            for (const char* existing : {"b.mkv", "d.mkv", "f.mkv"})
                WriteFile(folders.out + "/" + existing, "old");
            FakeHost host;
            // One answer for each existing output. Replace settles one file at a time, so all
            // three questions must come.
            host.answers = {JobHost::Replace, JobHost::Replace, JobHost::Replace};
            ParallelSink sink(host);
            const Outcome outcome = DriveParallel(settings, n, host, sink, order);

            // Seven files can't fill eight places, so the most seen at once is the smaller of the
            // two numbers. Reaching it also shows that the places are really used.
            EXPECT_EQ(sink.maxInFlight, size_t(std::min(n, 7)));
            // The steps start in list order, whatever order they end in.
            EXPECT_EQ(sink.taken, (Lines{"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv", "f.mkv", "g.mkv"}));
            EXPECT_EQ(host.Only("ask all: "), folders.Sub({"$O/b.mkv", "$O/d.mkv", "$O/f.mkv"}));
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.processed, 7);
            EXPECT_EQ(outcome.failed, 0);
            EXPECT_EQ(outcome.endedCalls, 1);
            for (const std::string& name : sink.taken)
                EXPECT_EQ(ReadFile(folders.out + "/" + name), "made from " + folders.in + "/" + name.substr(0, 1) + ".mp4");
            // One notification per file, in the order the runs ended.
            Lines notes = host.Only("notify: ");
            // Sorted because the notices follow the order in which the runs end, which differs
            // between the two orders of answering.
            std::sort(notes.begin(), notes.end());
            Lines completed;
            for (const std::string& name : sink.taken)
                completed.push_back("Completed " + name);
            EXPECT_EQ(notes, completed);
            // Several at once: every question is answered before the first
            // run; one at a time: each file is asked about after the one
            // before it ran.
            const size_t firstStep = FirstStep(host.transcript);
            // Ends up at the position of the last question. With one step at a time, a.mkv needs
            // no question and runs first, so the question about b.mkv already comes after it.
            size_t lastAsk = 0;
            for (size_t i = 0; i < host.transcript.size(); ++i)
                if (host.transcript[i].compare(0, 4, "ask ") == 0)
                    lastAsk = i;
            if (n > 1)
                EXPECT_LT(lastAsk, firstStep);
            else
                EXPECT_GT(lastAsk, firstStep);
        }
}

TEST(ParallelJob, ReservedNumberedNamesNeverCollide)
{
    // 20 inputs, two per name, so each pair wants the same output; every
    // plain output and some numbered ones exist already.
    Lines inputs;
    // The loops put clip0.mp4, clip0.mkv, clip1.mp4 and so on into the list. Both files of a pair
    // lose their extension and would become the same clip0.mka.
    for (int i = 0; i < 10; ++i)
        for (const char* ext : {".mp4", ".mkv"})
            inputs.push_back("clip" + std::to_string(i) + ext);
    Folders folders;
    const JobSettings settings = folders.Settings(inputs, ".mka");
    std::vector<std::string> before;
    for (int i = 0; i < 10; ++i)
    {
        before.push_back("clip" + std::to_string(i) + ".mka");
        // Clips with an even number also have their "(1)" taken, so the free numbers start at 2
        // there and at 1 for the others.
        if (i % 2 == 0)
            before.push_back("clip" + std::to_string(i) + "(1).mka");
    }
    for (const std::string& name : before)
        WriteFile(folders.out + "/" + name, "old " + name);
    FakeHost host;
    // A single answer covers all twenty files, and the one question is about the first output in
    // the list.
    host.answers = {JobHost::KeepAll};
    ParallelSink sink(host);
    // With four at once, a numbered name may be given out while the file before it has not been
    // written yet. Looking at the disk alone would then give the same number twice, so names
    // already handed out have to count as taken.
    const Outcome outcome = DriveParallel(settings, 4, host, sink, Order::NewestFirst);

    EXPECT_EQ(host.Only("ask all: "), folders.Sub({"$O/clip0.mka"}));
    EXPECT_EQ(sink.maxInFlight, 4u);
    Lines expected;
    for (int i = 0; i < 10; ++i)
    {
        // For clip0 the free numbers are 2 and 3, for clip1 they are 1 and 2. The lower one goes
        // to the .mp4, which comes first in the list.
        const int first = i % 2 == 0 ? 2 : 1;
        for (int k = first; k < first + 2; ++k)
            expected.push_back("clip" + std::to_string(i) + "(" + std::to_string(k) + ").mka");
    }
    EXPECT_EQ(sink.taken, expected);
    EXPECT_EQ(outcome.processed, 20);
    // Nothing old was written over, and each new file holds its own input.
    for (const std::string& name : before)
        EXPECT_EQ(ReadFile(folders.out + "/" + name), "old " + name);
    // Both lists hold two entries per clip in the same order, so the same index gives an input and
    // its own output.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ReadFile(folders.out + "/" + expected[i]), "made from " + folders.in + "/" + inputs[i]);
}

TEST(ParallelJob, SkippedFilesAreAskedFirstAndNeverTaken)
{
    Folders folders;
    for (const char* existing : {"a.mkv", "c.mkv", "d.mkv"})
        WriteFile(folders.out + "/" + existing, "old");
    FakeHost host;
    // Used for a.mkv, c.mkv and d.mkv in turn; b and e have no old output and get no question.
    // Skip keeps a.mkv, Replace runs c.mkv, and SkipAll keeps d.mkv but does not hold back e.mkv,
    // which has nothing to keep.
    host.answers = {JobHost::Skip, JobHost::Replace, JobHost::SkipAll};
    ParallelSink sink(host);
    const Outcome outcome = DriveParallel(folders.Settings({"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"}, ".mkv"), 2,
                                          host, sink);
    // Every question in list order before the first step; the kept files
    // are told as they are answered.
    EXPECT_EQ(host.Only("ask all: "), folders.Sub({"$O/a.mkv", "$O/c.mkv", "$O/d.mkv"}));
    size_t lastAsk = 0;
    for (size_t i = 0; i < host.transcript.size(); ++i)
        if (host.transcript[i].compare(0, 4, "ask ") == 0)
            lastAsk = i;
    EXPECT_LT(lastAsk, FirstStep(host.transcript));
    // The positions of a.mp4 and d.mp4 in the whole list of inputs, not in the list of questions.
    EXPECT_EQ(host.Only("kept: "), (Lines{"0", "3"}));
    EXPECT_EQ(sink.taken, (Lines{"b.mkv", "c.mkv", "e.mkv"}));
    EXPECT_EQ(ReadFile(folders.out + "/a.mkv"), "old");
    EXPECT_EQ(ReadFile(folders.out + "/d.mkv"), "old");
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.processed, 3);
    EXPECT_EQ(outcome.skipped, 2);
}

TEST(ParallelJob, OneOutputForTwoInputsWaitsForTheFirstRun)
{
    // Replaced as one after the other would: the later input's run starts
    // once the earlier one, writing the same file, has ended.
    Folders folders;
    FakeHost host;
    // One question, although the folder is empty: the output planned for a.mp4 counts as there
    // when a.mkv wants the same name.
    host.answers = {JobHost::Replace};
    ParallelSink sink(host);
    const Outcome outcome =
        DriveParallel(folders.Settings({"a.mp4", "a.mkv", "b.mp4"}, ".mka"), 3, host, sink, Order::NewestFirst);
    EXPECT_EQ(host.Only("ask all: "), folders.Sub({"$O/a.mka"}));
    // b.mka comes third even though a place was free while the second a.mka waited, so a waiting
    // step is not overtaken by those behind it.
    EXPECT_EQ(sink.taken, (Lines{"a.mka", "a.mka", "b.mka"}));
    EXPECT_EQ(outcome.processed, 3);
    EXPECT_EQ(ReadFile(folders.out + "/a.mka"), "made from " + folders.in + "/a.mkv");
}

// a.mp4 has no old output and could run at once, yet it is not taken: with two steps at a time,
// the questions come before the first run and a cancel there ends the job with nothing made.
TEST(ParallelJob, QuestionsEndingTheJobRunNothing)
{
    const struct Case
    {
        const char* what;
        std::vector<JobHost::Answer> answers;
        Lines asked;
    } cases[] = {
        {"cancel at the first question", {JobHost::Decline}, {"$O/b.mkv"}},
        {"cancel at the second question", {JobHost::Replace, JobHost::Decline}, {"$O/b.mkv", "$O/c.mkv"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        for (const char* existing : {"b.mkv", "c.mkv"})
            WriteFile(folders.out + "/" + existing, "old");
        FakeHost host;
        host.answers.assign(c.answers.begin(), c.answers.end());
        ParallelSink sink(host);
        const Outcome outcome = DriveParallel(folders.Settings({"a.mp4", "b.mp4", "c.mp4", "d.mp4"}, ".mkv"), 2,
                                              host, sink);
        EXPECT_EQ(host.Only("ask all: "), folders.Sub(c.asked));
        EXPECT_TRUE(sink.taken.empty());
        EXPECT_EQ(outcome.result, 255);
        EXPECT_EQ(outcome.processed, 0);
        EXPECT_EQ(outcome.failed, 0);
        // In the second case the user had agreed to replace b.mkv before cancelling. The answer
        // alone must not touch the old file.
        EXPECT_EQ(ReadFile(folders.out + "/b.mkv"), "old");
    }
}

TEST(ParallelJob, RunResults)
{
    const Lines inputs = {"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"};
    const struct Case
    {
        const char* what;
        std::map<std::string, StepOutcome> results;
        // Matters where the order of ending could change the outcome. In "the last file fails
        // first", e.mkv is the first of its pair to be answered and a.mkv the last of all.
        Order order;
        Lines taken;
        // With e.mkv failed the result is 1, although a.mkv ends later and well; with b.mkv failed
        // it is 0, because e.mkv succeeded. In "one run stopped", b.mkv is answered first, and
        // a.mkv, already running, still counts as the one processed file.
        int result, processed, failed;
        // The start failure is reported once. a.mkv is answered while it is being taken, so the
        // job is over before b.mkv could fail in the same way.
        Lines errors;
    } cases[] = {
        {"a failure among successes", {{"b.mkv", StepOutcome::Failed}}, Order::OldestFirst,
         {"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv"}, 0, 4, 1, {}},
        // The job's result is its last file's, whichever run ends last.
        {"the last file fails first", {{"e.mkv", StepOutcome::Failed}}, Order::NewestFirst,
         {"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv"}, 1, 4, 1, {}},
        {"failures only", {{"a.mkv", StepOutcome::Failed},
          {"b.mkv", StepOutcome::Failed},
          {"c.mkv", StepOutcome::Failed},
          {"d.mkv", StepOutcome::Failed},
          {"e.mkv", StepOutcome::Failed}},
         Order::NewestFirst, {"a.mkv", "b.mkv", "c.mkv", "d.mkv", "e.mkv"}, 1, 0, 5, {}},
        // A stopped run ends the job: the run beside it still counts, the
        // rest are cancelled.
        {"one run stopped", {{"b.mkv", StepOutcome::Interrupted}}, Order::NewestFirst, {"a.mkv", "b.mkv"}, 255, 1, 0, {}},
        {"ffmpeg missing", {{"a.mkv", StepOutcome::NoProgram}, {"b.mkv", StepOutcome::NoProgram}}, Order::OldestFirst, {"a.mkv"}, -1, 0, 0,
         {kStartFailure}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folders folders;
        FakeHost host;
        ParallelSink sink(host);
        sink.results = c.results;
        const Outcome outcome = DriveParallel(folders.Settings(inputs, ".mkv"), 2, host, sink, c.order);
        EXPECT_EQ(sink.taken, c.taken);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(host.Only("error: "), c.errors);
        for (const std::string& note : host.Only("notify: "))
            EXPECT_EQ(note.rfind("Completed ", 0), 0u) << note;
    }
}

TEST(ParallelJob, StopEndsEveryRunAndCancelsTheRest)
{
    // The user's Stop: the job is cancelled and every running process is
    // interrupted (the runs end with ffmpeg's status for that).
    Folders folders;
    FakeHost host;
    ParallelSink sink(host);
    bool stopped = false;
    const Outcome outcome = DriveParallel(
        folders.Settings({"a.mp4", "b.mp4", "c.mp4", "d.mp4", "e.mp4"}, ".mkv"), 2, host, sink, Order::OldestFirst,
        [&] {
            // Waits until a third step has been taken, which happens when a.mkv has ended and
            // c.mkv has filled its place. The flag keeps the stop from being given twice.
            if (stopped || sink.taken.size() < 3)
                return;
            stopped = true;
            // Both parts are needed: the flag keeps the job from taking d.mp4 and e.mp4, and the
            // results below end the two runs that are under way.
            host.cancelled = true;
            for (const JobStep& step : sink.pending)
                sink.results[U(step.output.GetFullName())] = StepOutcome::Interrupted;
        });
    EXPECT_EQ(sink.taken, (Lines{"a.mkv", "b.mkv", "c.mkv"}));
    EXPECT_EQ(outcome.result, 255);
    // Just a.mkv ended before the stop. b.mkv and c.mkv were interrupted, which counts as neither
    // processed nor failed.
    EXPECT_EQ(outcome.processed, 1);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_FALSE(FileExists(folders.out + "/d.mkv"));
}

TEST(ParallelJob, KeptTimesFollowTheirOwnInputs)
{
    Folders folders;
    JobSettings settings = folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv");
    settings.keepFileTime = true;
    const Lines inputs = {"a.mp4", "b.mp4", "c.mp4"};
    // The inputs lie 1000 seconds apart (1000000000, 1000001000, 1000002000), so a time taken from
    // the wrong input shows at once.
    for (size_t i = 0; i < inputs.size(); ++i)
        SetModificationTime(folders.in + "/" + inputs[i], 1000000000 + long(i) * 1000);
    FakeHost host;
    ParallelSink sink(host);
    // All three run together and end in the order c, b, a. A job that remembered a single current
    // input would give the wrong time to at least one output.
    DriveParallel(settings, 3, host, sink, Order::NewestFirst);
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(ModificationTime(folders.out + "/" + inputs[i].substr(0, 1) + ".mkv"), 1000000000 + long(i) * 1000);
}

TEST(ParallelJob, JoinsAndScriptsTakeOneStepAtATime)
{
    // A join is one run; a script's lines keep their order. Both ignore
    // the setting.
    Folders folders;
    JobSettings join = folders.Settings({"a.mp4", "b.mp4"}, "all.mkv", JobKind::Join);
    join.maxParallel = 4;
    FakeHost host;
    RecordingSink sink(JobMode::Run, host);
    // The deferred sink holds one step at a time, so a second one taken alongside would replace
    // the first and the job would not reach its end.
    sink.deferred = true;
    EXPECT_EQ(Drive(join, host, sink).processed, 2);

    JobSettings script = folders.Settings({"a.mp4", "b.mp4", "c.mp4"}, ".mkv");
    script.maxParallel = 4;
    script.scriptFile = W(folders.out + "/s.sh");
    // A second host while the first still lives. It takes over wx's log and, being destroyed
    // first, hands it back to the other one.
    FakeHost scriptHost;
    EXPECT_EQ(WriteJobScript(script, scriptHost), 0);
    const std::string text = ReadFile(folders.out + "/s.sh");
    // Compares where each input is first named in the script, so the lines must follow the order
    // of the list.
    EXPECT_LT(text.find("a.mp4"), text.find("b.mp4"));
    EXPECT_LT(text.find("b.mp4"), text.find("c.mp4"));
}
}  // namespace

namespace
{
// Every file below `folder` with its content, "name=content" sorted.
Lines FolderContents(const std::string& folder)
{
    Lines out;
    for (const std::string& name : ListFolder(folder))
        out.push_back(name + "=" + ReadFile(folder + "/" + name));
    return out;
}
}

// One at a time and four at once make the same files, counts and messages,
// whatever the inputs' names, the outputs already there and the answers.
TEST(ParallelJob, SameOutcomeOneAtATimeAndFourAtOnce)
{
    using A = JobHost::Answer;
    const struct
    {
        const char* what;
        Lines inputs;
        Lines existing;
        // Copied into a new host for each of the two runs, so both get the same answers although a
        // host uses its own up.
        std::deque<A> answers;
        // Sorted as text, where "(" comes before ".": a_out(1).mka stands ahead of a_out.mka. In
        // the case with a_out.mka and a_out(2).mka there, the two new files take 1 and 3, passing
        // over the number already used.
        Lines made;  // the output folder's names afterwards
    } cases[] = {
        {"KEEP ALL, colliding names, empty folder", {"a.mkv", "a.mp4"}, {}, {JobHost::KeepAll},
         {"a_out(1).mka", "a_out.mka"}},
        {"KEEP ALL, colliding names, one there", {"a.mkv", "a.mp4", "b.mp4"}, {"a_out.mka"}, {JobHost::KeepAll},
         {"a_out(1).mka", "a_out(2).mka", "a_out.mka", "b_out.mka"}},
        {"KEEP ALL, numbered one there", {"a.mkv", "a.mp4"}, {"a_out.mka", "a_out(2).mka"}, {JobHost::KeepAll},
         {"a_out(1).mka", "a_out(2).mka", "a_out(3).mka", "a_out.mka"}},
        {"Yes, colliding names", {"a.mkv", "a.mp4", "b.mp4"}, {}, {JobHost::Replace},
         {"a_out.mka", "b_out.mka"}},
        {"YES TO ALL", {"a.mp4", "b.mp4", "c.mp4"}, {"a_out.mka", "c_out.mka"}, {JobHost::ReplaceAll},
         {"a_out.mka", "b_out.mka", "c_out.mka"}},
        {"Cancel at the first", {"a.mp4", "b.mp4"}, {"a_out.mka"}, {JobHost::Decline}, {"a_out.mka"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        struct Result
        {
            Outcome outcome;
            Lines contents;
            Lines errors;
            Lines notes;
        } results[2];
        const int atOnce[] = {1, 4};
        for (int k = 0; k < 2; ++k)
        {
            // New folders for each run, so the second does not find the first one's outputs and
            // ask about them.
            Folders folders;
            JobSettings settings = folders.Settings(c.inputs, "_out.mka");
            settings.notifyEach = true;
            for (const std::string& name : c.existing)
                WriteFile(folders.out + "/" + name, "old " + name);
            FakeHost host;
            host.answers = c.answers;
            ParallelSink sink(host);
            results[k].outcome = DriveParallel(settings, atOnce[k], host, sink);
            // The contents are compared as well as the names: when two inputs share an output,
            // only the "made from" text tells which of them wrote it last.
            results[k].contents = FolderContents(folders.out);
            // Each run has folders of its own: the input's is named alike.
            for (std::string& line : results[k].contents)
                if (line.find(folders.in) != std::string::npos)
                    line.replace(line.find(folders.in), folders.in.size(), "$I");
            results[k].errors = host.Only("error: ");
            results[k].notes = host.Only("notify: ");
            // With four at once the runs may end in another order than one by one, so the notices
            // are compared as a set of lines and not as a sequence.
            std::sort(results[k].notes.begin(), results[k].notes.end());
            Lines names;
            for (const std::string& line : results[k].contents)
                names.push_back(line.substr(0, line.find('=')));
            // Checked for each run against the table, because two runs that were wrong in the same
            // way would still agree with each other below.
            EXPECT_EQ(names, c.made) << atOnce[k] << " at once";
        }
        EXPECT_EQ(results[0].contents, results[1].contents);
        EXPECT_EQ(results[0].outcome.result, results[1].outcome.result);
        EXPECT_EQ(results[0].outcome.processed, results[1].outcome.processed);
        EXPECT_EQ(results[0].outcome.failed, results[1].outcome.failed);
        EXPECT_EQ(results[0].errors, results[1].errors);
        EXPECT_EQ(results[0].notes, results[1].notes);
        // Checking one of the two is enough, since they were just found equal. The cancelled case
        // is included: a declined question is not reported as an error.
        EXPECT_EQ(results[1].errors, Lines{});
    }
}

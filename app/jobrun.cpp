#include "app/jobrun.h"

#include "app/core/concatcheck.h"
#include "app/core/joindurations.h"
#include "app/core/keepawake.h"
#include "app/core/segmenttime.h"
#include "app/jobconsole.h"
#include "app/mainapp.h"
#include "app/mainframe.h"
#include "app/progresspanel.h"
#include "app/sleepinhibitor.h"
#include "common/kwxfilecommon.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>

#include <sys/stat.h>

namespace
{
// However short the run so far, a stopped ffmpeg gets this long to finish
// its file before it is forced; a long run gets longer (a slow encoder has
// more queued frames to flush).
const int kMinStopGraceMs = 30000;
const int kMaxStopGraceMs = 300000;
// A stopped run whose output is a temporary file (removed anyway) gets
// this long to end on SIGINT before it is killed.
const int kDiscardedStopGraceMs = 2000;

std::vector<StepShape> ShapesOf(const JobSettings& settings)
{
    std::vector<StepShape> shapes;
    if (settings.kind == JobKind::Join)
    {
        StepShape join;
        join.kind = StepShape::Join;
        join.inputs = settings.inputs.size();
        shapes.push_back(join);
        return shapes;
    }
    StepShape each;
    if (settings.kind == JobKind::Cut)
    {
        each.kind = StepShape::Segment;
        long long start = 0, end = 0;
        if (!ParseSegmentTime(settings.startTime, start))
            start = 0;
        if (!ParseSegmentTime(settings.endTime, end))
            end = -1;
        each.cutStart = start / 1e6;
        each.cutLength = end > start ? (end - start) / 1e6 : -1;
    }
    shapes.assign(settings.inputs.size(), each);
    return shapes;
}

// As the progress panel, the console and the summary show it: on one line.
wxString NameOf(const wxString& path)
{
    return ksFileCommon::DisplayLine(wxFileName(path).GetFullName());
}
}

JobHost::Answer FrameJobHost::AskOverwrite(const wxString& outputPath, bool offerAll)
{
    // The prompt is shown with the normal cursor.
    wxEndBusyCursor();
    bool forAll = false;
    const int answer =
        ksFileCommon::AskOverwrite(&m_frame, outputPath, offerAll ? &forAll : nullptr, offerAll, true, offerAll);
    wxBeginBusyCursor(&wxGetApp().m_busyCursor);
    if (answer == wxID_YES)
        return forAll ? ReplaceAll : Replace;
    if (answer == wxID_IGNORE)
        return forAll ? SkipAll : Skip;
    if (answer == wxID_DUPLICATE)
        return KeepAll;
    return Decline;
}

void FrameJobHost::ShowStatus(const wxString& text)
{
    wxLogStatus("%s", text);
}

void FrameJobHost::ReportError(const wxString& text)
{
    wxLogError("%s", text);
}

void FrameJobHost::Notify(const wxString& message)
{
    // Per-file notifications only: the job's end is told by the JobRun.
    if (!m_limiter.Allow(SteadySeconds()))
        return;
    if (!m_deferNotifications)
    {
        m_frame.DoNotify(message, wxICON_INFORMATION, 5);
        return;
    }
    // Sent once the next run has started: nothing between two runs waits
    // on the session bus. In order, and before the job's end is told.
    m_waitingNotifications.push_back(message);
    if (m_waitingNotifications.size() > 1)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_frame.CallAfter([this, alive] {
        if (alive.lock())
            FlushNotifications();
    });
}

void FrameJobHost::FlushNotifications()
{
    std::vector<wxString> waiting;
    waiting.swap(m_waitingNotifications);
    for (const wxString& message : waiting)
        m_frame.DoNotify(message, wxICON_INFORMATION, 5);
}

RunSink::RunSink(const JobSettings& settings, JobHost& host, JobConsole* console)
    : m_settings(settings), m_host(host), m_console(console), m_estimator(ShapesOf(settings))
{
    m_estimator.Start(SteadySeconds());
}

RunSink::~RunSink()
{
    // Runners still going are killed by their destructors; their
    // temporaries are removed with them.
    *m_alive = false;
}

namespace
{
// Where an output goes, nothing but a regular file may be in the way: a
// folder, a device or a pipe there would only be found after the whole
// encode, or be written into.
bool BlockedByNonFile(const wxString& outputPath)
{
    struct stat info;
    return stat(outputPath.fn_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
}

void RunSink::Take(const JobStep& step, JobDriver& driver)
{
    std::unique_ptr<RunSlot> owned(new RunSlot);
    RunSlot& slot = *owned;
    slot.sink = this;
    slot.id = static_cast<int>(step.index);
    slot.step = step;
    slot.driver = &driver;
    slot.join = m_settings.kind == JobKind::Join;
    // A per-file step is named after its input, a join after its output.
    slot.name = NameOf(slot.join || step.index >= m_settings.inputs.size() ? step.output.GetFullPath()
                                                                          : m_settings.inputs[step.index]);
    slot.started = SteadySeconds();

    // Only the launched command writes to the temporary name: the console
    // heading and any script show the real one.
    FfmpegCommand launched = step.command;
    const wxString outputPath = launched.output;
    if (BlockedByNonFile(outputPath))
    {
        Refuse(slot, wxString::Format(_("Cannot replace %s: it is not a regular file"), outputPath));
        return;
    }
    if (TemporaryOutput::Suits(outputPath))
    {
        ClearLeftovers(outputPath);
        wxString error;
        if (!slot.temp.Create(outputPath, error))
        {
            Refuse(slot, DescribeRun(RunResult::OutputNotPrepared(slot.temp.LastError(), outputPath)));
            return;
        }
        launched.output = slot.temp.Path();
    }

    if (slot.join)
        FillJoinDurations(m_estimator, 0, m_settings.inputs);
    slot.watch.reset(new RunWatch(&m_estimator, slot.join ? 0 : step.index));
    if (m_console)
        m_console->BeginRun(slot.id, step.command.ScriptLine());
    const wxArrayString arguments =
        WithProgressSwitches(launched.Arguments(), kProgressFd, m_settings.hideConsole);
    m_slots[slot.id] = std::move(owned);
    const bool started = slot.runner.Start(arguments, step.workingFolder, &slot, kProgressFd);
    // The window is told once ffmpeg is on its way, not before.
    if (onRunBegun)
        onRunBegun(step.index);
    if (onStepStarted)
    {
        const size_t count = slot.join ? 1 : m_settings.inputs.size();
        onStepStarted(slot.join ? 1 : step.index + 1, count, slot.name);
    }
    if (!started)
        Finish(slot, slot.runner.StartFailure());
}

void RunSink::ClearLeftovers(const wxString& outputPath)
{
    const wxString folder = wxFileName(outputPath).GetPath();
    if (m_clearedFolders.insert(folder).second)
        TemporaryOutput::RemoveLeftovers(folder);
}

void RunSink::Refuse(RunSlot& slot, const wxString& reason)
{
    // Told in the summary as this file's failure; the job goes on.
    m_failures.Add({slot.name, reason, kRunFailed});
    const JobStep step = slot.step;
    if (onRunEnded)
        onRunEnded(step.index, kRunFailed, reason, wxString());
    slot.driver->StepDone(step, StepResultCode(StepOutcome::Failed));
}

void RunSink::RunSlot::OnRunOutput(const char* data, size_t size)
{
    watch->OnOutput(data, size);
    if (sink->m_console)
        sink->m_console->AppendOutput(id, data, size);
    if (join)
    {
        // The concat demuxer goes on after an input it cannot open and
        // exits 0: its own line is the only sign.
        pendingLine.append(data, size);
        size_t end;
        while ((end = pendingLine.find_first_of("\r\n")) != std::string::npos)
        {
            const wxString input = UnopenedConcatInput(pendingLine.substr(0, end));
            if (!input.empty() && unopened.empty())
                unopened = input;
            pendingLine.erase(0, end + 1);
        }
        if (pendingLine.size() > 8192)
            pendingLine.clear();
    }
}

void RunSink::RunSlot::OnRunProgress(const char* data, size_t size)
{
    watch->OnProgress(data, size);
}

void RunSink::RunSlot::OnRunEnded(const RunResult& result)
{
    sink->Finish(*this, result);
}

void RunSink::Finish(RunSlot& slot, const RunResult& result)
{
    if (slot.join && !slot.pendingLine.empty())
    {
        const wxString input = UnopenedConcatInput(slot.pendingLine);
        if (!input.empty() && slot.unopened.empty())
            slot.unopened = input;
    }
    slot.watch->Finished();
    StepOutcome outcome = OutcomeOfRun(result);
    wxString reason;
    if (outcome == StepOutcome::Done && !slot.unopened.empty())
    {
        reason = wxString::Format(_("Impossible to open '%s'"), slot.unopened);
        outcome = StepOutcome::Failed;
    }
    if (outcome == StepOutcome::Done && slot.temp.IsPending())
    {
        wxString error;
        if (!slot.temp.Commit(error))
        {
            reason = error;
            outcome = StepOutcome::Failed;
        }
    }
    if (outcome != StepOutcome::Done)
        slot.temp.Discard();
    if (outcome == StepOutcome::Failed)
    {
        if (reason.empty())
            reason = slot.watch->ErrorLine();
        if (reason.empty())
            reason = DescribeRun(result);
        m_failures.Add({slot.name, reason, result.code});
    }
    if (m_console)
    {
        wxString text;
        if (outcome == StepOutcome::Done)
            text = _("Done.");
        else if (outcome == StepOutcome::Interrupted)
            text = _("Stopped.");
        else
            text = FailureReport::Line({slot.name, reason, result.code});
        m_console->EndRun(slot.id, text, outcome == StepOutcome::Failed || outcome == StepOutcome::NoProgram);
    }

    if (onRunEnded)
    {
        const FailedFile failure{slot.name, reason, result.code};
        onRunEnded(slot.step.index, StepResultCode(outcome),
                   outcome == StepOutcome::Done ? wxString() : FailureReport::Reason(failure),
                   slot.step.output.GetFullPath());
    }
    JobDriver* driver = slot.driver;
    const JobStep step = slot.step;
    Bury(slot.id);
    m_host.ShowStatus(wxEmptyString);
    driver->StepDone(step, StepResultCode(outcome));
}

void RunSink::Bury(int id)
{
    auto found = m_slots.find(id);
    if (found == m_slots.end())
        return;
    // The runner is still reporting: it goes once that has returned.
    m_ended.push_back(std::move(found->second));
    m_slots.erase(found);
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive] {
        if (alive.lock())
            m_ended.clear();
    });
}

void RunSink::Stop(bool force)
{
    m_stopped = true;
    const double now = SteadySeconds();
    for (auto& entry : m_slots)
    {
        RunSlot& slot = *entry.second;
        if (slot.temp.IsPending())
        {
            // Its output is thrown away once stopped: nothing to wait for.
            slot.runner.m_interruptGraceMs = kDiscardedStopGraceMs;
            slot.runner.m_killAfterInterrupt = true;
        }
        else
        {
            const int ranMs = static_cast<int>(std::min(1e9, (now - slot.started) * 1000));
            slot.runner.m_interruptGraceMs = std::max(kMinStopGraceMs, std::min(kMaxStopGraceMs, ranMs / 2));
        }
        slot.runner.Stop();
        // A second request escalates; forcing goes straight to the end.
        if (force)
        {
            slot.runner.m_terminateGraceMs = 1000;
            slot.runner.Stop();
        }
    }
}

JobRun::JobRun(MainFrame& frame, ProgressPanel* panel, const JobSettings& settings, EndedHandler ended)
    : m_frame(frame), m_panel(panel), m_host(frame, true),
      m_console(settings.hideConsole ? nullptr : new JobConsole(&frame, "ffmpeg")),
      m_sink(settings, m_host, m_console.get()), m_job(MakeJob(settings, JobMode::Run, m_host)),
      m_driver(*m_job, m_sink, [this](int result) { OnEnded(result); }), m_ended(std::move(ended)),
      m_join(settings.kind == JobKind::Join)
{
    if (m_console)
        m_console->SetStopHandler([this] { Cancel(m_stopRequested); });
    if (m_panel)
        m_panel->SetStopHandler([this](bool force) { Cancel(force); });
    m_awakeReason = InhibitReason(settings.kind, settings.inputs.size());
    m_sink.onStepStarted = [this](size_t n, size_t count, const wxString& name) {
        // Not while the job only asks its questions: from the first run on.
        if (!m_awake)
            m_awake.reset(new SleepInhibitor(&m_frame, m_awakeReason));
        if (m_panel)
            m_panel->SetCurrentFile(n, count, name);
    };
    m_host.onOutputKept = [this](size_t step) {
        // A kept file is no work: the bar and the time left are of the rest.
        m_sink.Estimator().StepSkipped(step);
        if (m_onRowKept)
            m_onRowKept(step);
    };
}

JobRun::~JobRun()
{
    if (m_panel)
    {
        m_panel->SetStopHandler(nullptr);
        m_panel->Finish();
    }
    if (m_console)
        m_console->SetStopHandler(nullptr);
    ReleaseWindow();
}

void JobRun::Start()
{
    // The settings stay disabled for the whole job, not just while each
    // ffmpeg runs; the window keeps moving and repainting, and its Stop,
    // like the console's, keeps working.
    m_disabler.reset(new wxWindowDisabler(&m_frame));
    m_frame.EnableSettings(false);
    if (m_panel)
        m_panel->Start(&m_sink.Estimator(), SteadySeconds);
    // Errors and warnings wait for the end of the job: a box opened now
    // would only keep the job from going on.
    wxLog::Suspend();
    m_logSuspended = true;
    m_driver.Start();
}

void JobRun::Cancel(bool force)
{
    m_stopRequested = true;
    m_host.Cancel();
    m_sink.Stop(force);
}

void JobRun::ReleaseWindow()
{
    if (!m_disabler)
        return;
    m_disabler.reset();
    m_frame.EnableSettings(true);
    if (m_logSuspended)
    {
        m_logSuspended = false;
        wxLog::Resume();
    }
}

void JobRun::OnEnded(int result)
{
    // The computer may sleep again as soon as the work is over.
    m_awake.reset();
    m_host.FlushNotifications();
    if (m_panel)
    {
        m_panel->SetStopHandler(nullptr);
        m_panel->Finish();
    }
    if (m_console)
    {
        m_console->SetStopHandler(nullptr);
        m_console->JobEnded();  // closes it when every run succeeded
    }
    ReleaseWindow();
    if (m_ended)
        m_ended(*this, result);
}

void JobRun::TrackRows(BatchRows& rows, std::function<void()> changed)
{
    m_sink.onRunBegun = [&rows, changed](size_t step) {
        rows.StepStarted(step);
        changed();
    };
    m_sink.onRunEnded = [&rows, changed](size_t step, int result, const wxString& reason, const wxString& output) {
        rows.StepEnded(step, result, reason, output);
        changed();
    };
    m_onRowKept = [&rows, changed](size_t step) {
        rows.StepSkipped(step);
        changed();
    };
}

void JobRun::SetKnownDurations(const std::vector<double>& seconds)
{
    // A join is one step over every input; a per-file job one step each.
    const bool join = m_join;
    for (size_t i = 0; i < seconds.size(); ++i)
        if (seconds[i] >= 0)
        {
            if (join)
                m_sink.Estimator().SetInputDuration(0, i, seconds[i]);
            else if (i < m_sink.Estimator().StepCount())
                m_sink.Estimator().SetInputDuration(i, 0, seconds[i]);
        }
}

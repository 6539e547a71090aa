#ifndef QUORVID_JOBRUN_H
#define QUORVID_JOBRUN_H

// The window's side of a job: the main frame as the job's host, the sink
// that runs each step's command, and one Execute from start to summary.

#include "app/core/job.h"
#include "app/processrunner.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>

class ConsoleWindow;
class MainFrame;
class wxWindowDisabler;

// Questions as dialogs over the frame, texts through the log (the status
// bar, and message boxes for errors), notifications through the frame.
class FrameJobHost : public JobHost
{
public:
    explicit FrameJobHost(MainFrame& frame) : m_frame(frame) {}

    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override;
    void ShowStatus(const wxString& text) override;
    void ReportError(const wxString& text) override;
    void Notify(const wxString& message) override;
    bool IsCancelled() const override { return m_cancelled; }

    void Cancel() { m_cancelled = true; }

private:
    MainFrame& m_frame;
    bool m_cancelled = false;
};

// Runs each step's command through the runner; with a console, the run's
// output is shown in a window of its own whose Stop ends the run.
class RunSink : public StepSink, private RunObserver
{
public:
    RunSink(bool showConsole, JobHost& host) : m_showConsole(showConsole), m_host(host) {}
    ~RunSink() override;

    JobMode Mode() const override { return JobMode::Run; }
    void Take(const JobStep& step, JobDriver& driver) override;
    // Asks the running command, if any, to stop.
    void Stop() { m_runner.Stop(); }

private:
    void OnRunOutput(const char* data, size_t size) override;
    void OnRunEnded(int result) override;
    void StepEnded(int result);
    void CloseConsole();

    bool m_showConsole;
    JobHost& m_host;
    ProcessRunner m_runner;
    wxWeakRef<ConsoleWindow> m_console;
    JobDriver* m_driver = nullptr;
    JobStep m_step;
};

// One Execute: the window disabled and messages held while it runs, the
// steps run one after another from the event loop, then `ended` with the
// counts for the summary.
class JobRun
{
public:
    using EndedHandler = std::function<void(int result, int processed, int failed, int count)>;

    JobRun(MainFrame& frame, const JobSettings& settings, EndedHandler ended);
    ~JobRun();
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

    void Start();
    bool IsRunning() const { return m_driver.IsRunning(); }
    // Stops the running command and runs no further step.
    void Cancel();

private:
    void OnEnded(int result);
    void ReleaseWindow();

    FrameJobHost m_host;
    RunSink m_sink;
    std::unique_ptr<Job> m_job;
    JobDriver m_driver;
    EndedHandler m_ended;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    bool m_logSuspended = false;
};

#endif

#ifndef QUORVID_HEADLESSRUN_H
#define QUORVID_HEADLESSRUN_H

// One job run from the command line, without a window: the run session with
// a terminal as its host. Each file's end is one line (or JSON record) on
// standard output; errors go to standard error; on a terminal a progress
// line on standard error is rewritten in place. A question about an
// existing output is answered by the request's --if-exists (asked on the
// terminal for "ask"). The computer is kept awake through logind from the
// first run to the end.

#include "engine/run/logindinhibitor.h"
#include "engine/run/runreport.h"
#include "engine/run/runsession.h"
#include "engine/settings/runcommandline.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class HeadlessRun : public wxEvtHandler, private JobHost, private RunListener
{
public:
    // `ended` is called once, from the event loop, when the job is over.
    HeadlessRun(const RunRequest& request, std::function<void()> ended);
    ~HeadlessRun() override;
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;

    void Start();
    // As the window's Stop: ffmpeg is interrupted and unfinished outputs go;
    // `force` does not wait for ffmpeg to finish its files.
    void Stop(bool force);
    bool IsRunning() const { return m_session.IsRunning(); }
    // 0 when every file is done (or skipped as asked), else 1.
    int ExitStatus() const;

    // Where the lines and the progress go (tests may point them elsewhere).
    FILE* m_out = stdout;
    FILE* m_err = stderr;

private:
    Answer AskOverwrite(const wxString& outputPath, bool offerAll) override;
    void OutputKept(size_t index) override;
    void ShowStatus(const wxString&) override {}
    void ReportError(const wxString& text) override;
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }

    void RunBegan(const RunBegin& begin) override;
    void RunEnded(const RunFinish& finish) override;

    Answer AnswerFor(IfExists policy, const wxString& outputPath);
    Answer AskOnTerminal(const wxString& outputPath);
    void OnEnded(JobEnding ending);
    // Lines for files that ended without a run: refused or never named.
    void ReportUnrun();
    void Report(size_t index, const FileReport& report);
    wxString FileOf(size_t index) const;
    void OnProgressTimer(wxTimerEvent& event);
    void ClearProgress();

    RunRequest m_request;
    std::function<void()> m_ended;
    RunSession m_session;
    std::unique_ptr<LogindInhibitor> m_awake;
    // Which files have had their line.
    std::vector<bool> m_reported;
    bool m_anyFailed = false;
    JobEnding m_ending = JobEnding::RanToEnd;
    // The output a "fail" answer refused, told when its step is kept.
    wxString m_refusedOutput;
    wxString m_lastError;
    bool m_progressShown = false;
    bool m_progressOnTerminal = false;
    RunBegin m_latest;
    wxTimer m_progressTimer;
};

#endif

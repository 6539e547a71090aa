#ifndef QUORVID_JOBCONSOLE_H
#define QUORVID_JOBCONSOLE_H

// The one console window of a job whose ffmpeg runs are shown ("Hide ffmpeg
// console windows" off). Each run gets a section of its own, keyed by a run
// id so that runs going on at the same time never mix their lines:
//
//   $ ffmpeg -i "a.mp4" -y "a_out.mp4"      <- BeginRun(id, commandLine)
//   ...its output...                        <- AppendOutput(id, bytes, n)
//   frame=  50 fps=...                         (a CR line rewritten in place)
//   Done.                                   <- EndRun(id, "Done.", false)
//
// The window is shown without taking the focus, once, from the event loop
// after the first run has begun (so that run's ffmpeg never waits for it),
// and is not raised at later ones. Lines wrap, so no line loses its start
// to a sideways scroll. The view is redrawn at most kUpdatesPerSecond times
// a second however much ffmpeg prints (a chatty run costs the GUI little);
// whatever came last is shown within 1/kUpdatesPerSecond s, and at once by
// Flush(), and by JobEnded() when the window stays. Memory is bounded: each
// section keeps its last kMaxLinesPerRun lines, and only the last kMaxRuns
// sections are kept.
// While a run floods (more than kMaxLinesPerUpdate new lines between two
// redraws, more than anyone can read as they pass), its section shows only
// its newest kMaxLinesPerUpdate lines: laying out every passing line is what
// would cost. Every kept line is back in view once the run has ended, and
// after Flush().
//
// Stop, Ctrl+C (without a selection to copy) and the close box call the
// stop handler while the job runs; the job decides what a second request
// means. After JobEnded() the window closes by itself when every run
// succeeded, and otherwise stays, with a Close button, at the first failed
// run's section, so the reasons can be read. A failed run's section is the
// last to make room for later runs.

#include "engine/ffmpeg/linesplitter.h"
#include "engine/run/runlistener.h"
#include "ui/widgets/steadyframe.h"

#include <wx/timer.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxTextCtrl;

class JobConsole : public SteadyFrame, public RunListener
{
public:
    static constexpr int kUpdatesPerSecond = 10;
    static constexpr size_t kMaxLinesPerRun = 400;
    static constexpr size_t kMaxLinesPerUpdate = 50;
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr size_t kMaxRuns = 50;

    // `parent` may be null; the window is created hidden and shows itself at
    // the first run.
    explicit JobConsole(wxWindow* parent, const wxString& title = "ffmpeg");
    ~JobConsole() override;

    void BeginRun(int id, const wxString& commandLine);
    // Raw output bytes (standard output and error) of run `id`.
    void AppendOutput(int id, const char* data, size_t size);
    // The run's result line, e.g. "Done." or ffmpeg's error; `failed` keeps
    // the window open at the job's end.
    void EndRun(int id, const wxString& resultText, bool failed);
    // The job is over: closes the window when no run failed (returns true;
    // the window is then being destroyed, and shows nothing more), else
    // shows what is left and leaves it open for reading.
    bool JobEnded();

    void SetStopHandler(std::function<void()> handler) { m_stop = std::move(handler); }

    // A job's runs, each in its section ("Done.", "Stopped." or the
    // failure's line at its end).
    void RunBegan(const RunBegin& begin) override;
    void RunOutput(size_t step, const char* data, size_t size) override;
    void RunEnded(const RunFinish& finish) override;

    // Shows pending output now.
    void Flush();
    // The text shown (after a Flush, everything given so far).
    wxString GetShownText() const;
    // Where the view is scrolled to (its insertion point): after a job with
    // failures, the start of the first failed run's section.
    long GetShownPosition() const;
    // How often the view has been changed, for tests of the throttle.
    long GetViewUpdateCount() const { return m_viewUpdates; }
    bool HasFailures() const { return m_anyFailed; }

private:
    struct Run
    {
        int id = 0;
        wxString heading;
        std::deque<wxString> lines;  // finished lines, oldest first
        // Cuts the output as a terminal does; its unfinished line is the
        // one being written. A line that reaches kMaxLineBytes is shown as
        // it is and the rest goes on in the next.
        LineSplitter splitter{LineSplitter::Return::RestartsLine, kMaxLineBytes, LineSplitter::OverLong::Break};
        wxString result;
        bool ended = false;
        bool failed = false;
        // What the view holds of this run: its length, the finished lines
        // in it (lines[shownFrom, shownLines)), where its mutable end
        // starts, text of dropped lines.
        long shownLength = 0;
        size_t shownFrom = 0;
        size_t shownLines = 0;
        long headLength = 0;
        long droppedChars = 0;
        bool changed = true;
        bool inView = false;
    };

    Run* Find(int id);
    void DropOldestEndedRun();
    // Puts the first failed run's section in view.
    void ShowFirstFailure();
    void AddLine(Run& run, const std::string& line);
    void Changed();
    wxString Tail(const Run& run) const;
    // `complete`: every kept line in view, even of a run that floods.
    void UpdateView(bool complete);
    bool Outdated(const Run& run, bool complete) const;
    void UpdateRun(Run& run, long pos, bool complete);
    void ShowFirstTime();
    void RequestStop();
    void OnTimer(wxTimerEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxTextCtrl* m_text;
    wxButton* m_stopButton;
    wxButton* m_closeButton;
    wxTimer m_timer;
    std::function<void()> m_stop;
    std::vector<Run> m_runs;  // in the order they began
    bool m_jobEnded = false;
    bool m_anyFailed = false;
    bool m_shownOnce = false;
    bool m_closing = false;  // destroyed at the job's end
    long m_viewUpdates = 0;
};

#endif

#ifndef QUORVID_BATCHROWS_H
#define QUORVID_BATCHROWS_H

// What happened to each input of the last job, for the input list's rows.
// The job tells it about its steps (a per-file step stands for one input, a
// join's one step for all of them); the list asks it about a path. The
// states stay after the job until Clear() (the next job, or a change of
// the list or of the job's settings).

#include "engine/job/outputjudge.h"
#include "engine/run/runresult.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <unordered_map>
#include <vector>

enum class RowState
{
    None,       // no job since the list or the settings changed
    Waiting,
    Running,
    Checking,   // ffmpeg exited 0; its output is being checked
    Done,       // the output is in place (see RowStatus::verdict: it may be short)
    Failed,
    Skipped,    // the job went on without it (an output kept, for one)
    Cancelled,  // the job was stopped before it ran
    Stopped     // the job was stopped while it ran
};

struct RowStatus
{
    RowState state = RowState::None;
    int percent = -1;   // while running; -1 unknown
    wxString reason;    // a failure's words, as in the job's summary; for a done row
                        // whose hardware encoder failed, its words
    wxString brief;     // a failure's words without the input's path, which the row shows already
    wxString output;    // a done row's output path
    // A done row's check: Good, Short ("Short: 6.0 s of 10.0 s") or Warned
    // ("Check: ffmpeg reported '...'"), with its words in `reason`.
    OutputVerdict::Kind verdict = OutputVerdict::Good;
    wxString note;      // after a done row's words: what became of its input
    wxString detail;    // for the tooltip: the output's and the input's durations
};

// "Waiting", "Running 41 %", "Checking", "Done", "Done (software: <reason>)",
// "Short: 6.0 s of 10.0 s", "Check: ...", "Failed: <reason>"...; "" for None.
// A failure reads its reason first, without the input's path.
wxString RowStatusText(const RowStatus& status);
// The same with a failure's whole line, for the row's tooltip.
wxString RowStatusDetail(const RowStatus& status);
// ffmpeg's failure line without what the row already shows: the input's
// path before its words ("/in/b.mp4: Invalid data...") and a component's
// tag ("[mov,mp4 @ 0x5624d9eb4700] ").
wxString ReasonWithoutInput(const wxString& reason, const wxString& input);

class BatchRows
{
public:
    // A job over `inputs` begins; every input is waiting.
    void Begin(const wxArrayString& inputs, bool join);
    // A job over some of the inputs of the last one (its failed ones): the
    // other rows keep their states.
    void BeginRetry(const wxArrayString& inputs);
    void StepStarted(size_t step);
    // `fraction` 0..1, negative unknown; true when the row's text changed.
    bool StepProgress(size_t step, double fraction);
    // ffmpeg has exited 0: the output is being checked.
    void StepChecking(size_t step);
    // `reason`: a failure's words, or why a done step's hardware encoder
    // failed; `output`: what a done step wrote; `check`: what its check found.
    void StepEnded(size_t step, StepOutcome outcome, const wxString& reason, const wxString& output,
                   const StepCheckResult& check = StepCheckResult());
    // The step is not run: its output exists and the user kept it.
    void StepSkipped(size_t step);
    // The job is over: inputs that never ran are Cancelled when it was
    // stopped, else Skipped; all back to None when nothing ran at all (the
    // job was refused before its first run).
    void End(bool stopped);
    void Clear();

    bool IsActive() const { return m_active; }
    bool Empty() const { return m_rows.empty(); }
    // The status of `path`; None when the last job did not include it.
    const RowStatus& StatusOf(const wxString& path) const;
    // The inputs whose run failed, in the job's order.
    wxArrayString FailedInputs() const;
    // The file a join made, once it is done; empty otherwise.
    wxString JoinedOutput() const;
    // Steps that are running now.
    std::vector<size_t> RunningSteps() const;
    // The inputs whose row changed since the last call, then forgets them.
    wxArrayString TakeChanged();

private:
    std::vector<size_t> RowsOf(size_t step) const;
    void Set(size_t row, const RowStatus& status);

    wxArrayString m_inputs;
    std::vector<size_t> m_stepRows;  // the row of each step of the job
    std::vector<RowStatus> m_rows;
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_index;
    std::vector<bool> m_changed;
    std::vector<size_t> m_changedRows;
    bool m_join = false;
    bool m_active = false;
    bool m_anyStarted = false;
};

#endif

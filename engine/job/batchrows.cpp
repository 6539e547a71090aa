/*
 * Keeps one status per input of a job and turns it into the words a row shows. Begin or BeginRetry
 * sets up the rows, the step calls move them from Waiting to a final state, and End settles those
 * that never got there. Steps reach rows through RowsOf, and changes go through Set, which notes
 * the row so that TakeChanged can hand the list only what needs redrawing. The functions outside
 * the class only build text.
 */
#include "engine/job/batchrows.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace
{
// One lasting object, so that StatusOf can return a reference for an unknown path too.
const RowStatus& NoStatus()
{
    static const RowStatus none;
    return none;
}
}

wxString RowStatusText(const RowStatus& status)
{
    switch (status.state)
    {
        case RowState::None:
            return wxString();
        case RowState::Waiting:
            return _("Waiting");
        case RowState::Running:
            return status.percent < 0 ? _("Running")
                                      : wxString::Format(_("Running %d %%"), status.percent);
        case RowState::Checking:
            return _("Checking");
        case RowState::Done:
            if (status.verdict == OutputVerdict::Short)
                return _("Short: ") + status.reason;
            if (status.verdict == OutputVerdict::Warned)
                return _("Check: ") + status.reason;
            // With a good verdict, a reason can only be the hardware encoder's failure. Reason "x"
            // and note "y" give "Done (software: x); y".
            if (status.reason.empty())
                return status.note.empty() ? _("Done") : _("Done; ") + status.note;
            {
                const wxString software = wxString::Format(_("Done (software: %s)"), status.reason);
                return status.note.empty() ? software : software + "; " + status.note;
            }
        case RowState::Failed:
            return _("Failed: ") + (status.brief.empty() ? status.reason : status.brief);
        case RowState::Skipped:
            return _("Skipped");
        case RowState::Cancelled:
            return _("Cancelled");
        case RowState::Stopped:
            return _("Stopped");
    }
    return wxString();
}

wxString RowStatusDetail(const RowStatus& status)
{
    if (status.state == RowState::Failed)
        return _("Failed: ") + status.reason;
    return RowStatusText(status);
}

// The tag goes first, since the path is only recognised at the start. For input "/in/b.mp4", "[mov
// @ 0x1] /in/b.mp4: Invalid data" loses its tag, then 9 + 2 characters, leaving "Invalid data". If
// nothing would be left, the whole reason is returned.
wxString ReasonWithoutInput(const wxString& reason, const wxString& input)
{
    wxString brief = reason;
    // A component's tag, as ffmpeg puts it before its message.
    if (brief.StartsWith("[") && brief.Find(" @ ") != wxNOT_FOUND && brief.Find("] ") != wxNOT_FOUND)
        brief = brief.Mid(brief.Find("] ") + 2);
    if (!input.empty() && brief.StartsWith(input + ": "))
        brief = brief.Mid(input.length() + 2);
    return brief.empty() ? reason : brief;
}

void BatchRows::Begin(const wxArrayString& inputs, bool join)
{
    m_inputs = inputs;
    m_join = join;
    m_active = true;
    m_anyStarted = false;
    m_rows.assign(inputs.size(), RowStatus());
    m_changed.assign(inputs.size(), false);
    m_changedRows.clear();
    m_index.clear();
    m_stepRows.clear();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // For a path listed twice the index keeps the first row, though both copies have a row and
        // a step.
        m_index.emplace(inputs[i], i);
        m_stepRows.push_back(i);
        RowStatus waiting;
        waiting.state = RowState::Waiting;
        Set(i, waiting);
    }
}

// Step numbers start again at 0 while rows keep their places. After a job over a, b and c, a retry
// of b and c makes m_stepRows {1, 2}, so step 0 updates row 1.
void BatchRows::BeginRetry(const wxArrayString& inputs)
{
    m_join = false;
    m_active = true;
    m_anyStarted = false;
    m_stepRows.clear();
    RowStatus waiting;
    waiting.state = RowState::Waiting;
    for (const wxString& input : inputs)
    {
        auto found = m_index.find(input);
        if (found == m_index.end())
        {
            // The new row's number is the size before the input is added. m_inputs, m_rows and
            // m_changed must grow together, as one row number indexes all three.
            found = m_index.emplace(input, m_inputs.size()).first;
            m_inputs.push_back(input);
            m_rows.emplace_back();
            m_changed.push_back(false);
        }
        m_stepRows.push_back(found->second);
        Set(found->second, waiting);
    }
}

// A join's step stands for all its rows, whatever its number. An unknown step gives no rows, so
// the callers then change nothing.
std::vector<size_t> BatchRows::RowsOf(size_t step) const
{
    std::vector<size_t> rows;
    if (m_join)
        return m_stepRows;
    if (step < m_stepRows.size())
        rows.push_back(m_stepRows[step]);
    return rows;
}

void BatchRows::Set(size_t row, const RowStatus& status)
{
    m_rows[row] = status;
    // The flag keeps a row from being listed twice, however often it changes between two
    // TakeChanged calls.
    if (!m_changed[row])
    {
        m_changed[row] = true;
        m_changedRows.push_back(row);
    }
}

void BatchRows::StepStarted(size_t step)
{
    m_anyStarted = true;
    RowStatus running;
    running.state = RowState::Running;
    for (size_t row : RowsOf(step))
        Set(row, running);
}

bool BatchRows::StepProgress(size_t step, double fraction)
{
    // Rounded down, so 0.999 shows 99 and 100 appears only at the full length; a fraction above 1
    // counts as 1.
    const int percent = fraction < 0 ? -1 : static_cast<int>(std::floor(std::min(fraction, 1.0) * 100));
    bool changed = false;
    for (size_t row : RowsOf(step))
    {
        // Progress that arrives after a row has left Running must not alter its state, and an
        // unchanged percent needs no redraw.
        if (m_rows[row].state != RowState::Running || m_rows[row].percent == percent)
            continue;
        RowStatus status = m_rows[row];
        status.percent = percent;
        Set(row, status);
        changed = true;
    }
    return changed;
}

void BatchRows::StepChecking(size_t step)
{
    RowStatus checking;
    checking.state = RowState::Checking;
    for (size_t row : RowsOf(step))
        Set(row, checking);
}

namespace
{
// "Output: 2.6 s; asked for: 4.1 s", for a row's tooltip.
wxString DurationsText(const OutputVerdict& verdict)
{
    if (verdict.actual < 0)
        return wxString();
    wxString text = wxString::Format(_("Output lasts %s"), SecondsText(verdict.actual));
    if (verdict.expected >= 0)
        text += wxString::Format(_("; its input %s"), SecondsText(verdict.expected));
    return text;
}

wxString TrashNote(const StepCheckResult& check)
{
    if (check.trashed)
        return _("input moved to the Trash");
    if (!check.keptBecause.empty())
        return wxString::Format(_("input kept: %s"), check.keptBecause);
    return wxString();
}
} // namespace

void BatchRows::StepEnded(size_t step, StepOutcome outcome, const wxString& reason, const wxString& output,
                          const StepCheckResult& check)
{
    // A step can end without having started; it still counts as an attempt, so End does not set
    // the waiting rows back to None.
    m_anyStarted = true;
    RowStatus ended;
    if (check.checked)
        ended.detail = DurationsText(check.verdict);
    if (outcome == StepOutcome::Done)
    {
        ended.state = RowState::Done;
        ended.output = output;
        // An output that was not checked counts as Good.
        ended.verdict = check.checked ? check.verdict.kind : OutputVerdict::Good;
        // A judged output's words, else why its hardware encoder failed.
        ended.reason = ended.verdict != OutputVerdict::Good ? check.verdict.text : reason;
        ended.note = TrashNote(check);
    }
    else if (outcome == StepOutcome::Interrupted)
        ended.state = RowState::Stopped;
    else
    {
        ended.state = RowState::Failed;
        ended.reason = reason;
    }
    for (size_t row : RowsOf(step))
    {
        // Worked out per row, because a join's failure reaches several rows and each hides only
        // its own input's path.
        if (ended.state == RowState::Failed && row < m_inputs.size())
            ended.brief = ReasonWithoutInput(reason, m_inputs[row]);
        Set(row, ended);
    }
}

wxString BatchRows::JoinedOutput() const
{
    // StepEnded gives a join's rows the same output, so the first row answers for all.
    if (!m_join || m_rows.empty() || m_rows[0].state != RowState::Done)
        return wxString();
    return m_rows[0].output;
}

void BatchRows::StepSkipped(size_t step)
{
    RowStatus skipped;
    skipped.state = RowState::Skipped;
    for (size_t row : RowsOf(step))
        Set(row, skipped);
}

void BatchRows::End(bool stopped)
{
    m_active = false;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const RowState state = m_rows[i].state;
        // Rows with a final state keep it. When a job is stopped with a done, b running and c
        // waiting, they end as Done, Stopped and Cancelled; had it not been stopped, c would be
        // Skipped.
        if (state != RowState::Waiting && state != RowState::Running && state != RowState::Checking)
            continue;
        RowStatus left;
        if (!m_anyStarted)
            left.state = RowState::None;
        else if (state == RowState::Running || state == RowState::Checking)
            left.state = RowState::Stopped;
        else
            left.state = stopped ? RowState::Cancelled : RowState::Skipped;
        Set(i, left);
    }
}

// Rows are reset, not removed, so TakeChanged can still name the inputs whose status went away.
void BatchRows::Clear()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state != RowState::None)
            Set(i, RowStatus());
    m_active = false;
}

// The reference may point into m_rows, so it must not be held across a Begin or BeginRetry, which
// can move the rows.
const RowStatus& BatchRows::StatusOf(const wxString& path) const
{
    const auto found = m_index.find(path);
    return found == m_index.end() ? NoStatus() : m_rows[found->second];
}

wxArrayString BatchRows::FailedInputs() const
{
    wxArrayString failed;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state == RowState::Failed)
            failed.push_back(m_inputs[i]);
    return failed;
}

std::vector<size_t> BatchRows::RunningSteps() const
{
    std::vector<size_t> steps;
    for (size_t step = 0; step < m_stepRows.size(); ++step)
        if (m_rows[m_stepRows[step]].state == RowState::Running)
        {
            // A join's rows run together as its single step 0, so the first running row settles
            // it.
            if (m_join)
                return {0};
            steps.push_back(step);
        }
    return steps;
}

wxArrayString BatchRows::TakeChanged()
{
    wxArrayString changed;
    for (size_t row : m_changedRows)
    {
        changed.push_back(m_inputs[row]);
        // Flag and list are cleared together; a flag left set would keep that row's later changes
        // from being reported.
        m_changed[row] = false;
    }
    m_changedRows.clear();
    return changed;
}

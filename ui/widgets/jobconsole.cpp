#include "ui/widgets/jobconsole.h"

#include <algorithm>

#include "engine/job/joboutcome.h"
#include "engine/run/runoutput.h"
#include "ui/app/resources.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

namespace
{
long Length(const wxString& text)
{
    return static_cast<long>(text.length());
}
}

JobConsole::JobConsole(wxWindow* parent, const wxString& title)
    : SteadyFrame(parent, wxID_ANY, title, wxDefaultPosition, wxSize(900, 480), wxDEFAULT_FRAME_STYLE, "jobconsole"),
      m_timer(this)
{
    SetIcon(LoadResourceIcon("programicon"));
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Wrapped lines: a long command or message is read whole, never cut at
    // its start by a sideways scroll.
    m_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
    const int pointSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    m_text->SetFont(wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_TELETYPE)));
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_stopButton = new wxButton(panel, wxID_STOP, _("Stop"));
    m_stopButton->SetToolTip(_("Stop the job (Ctrl+C)"));
    m_closeButton = new wxButton(panel, wxID_CLOSE, _("Close"));
    m_closeButton->Hide();
    buttons->Add(m_stopButton);
    buttons->Add(m_closeButton);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(sizer);

    m_stopButton->Bind(wxEVT_BUTTON, &JobConsole::OnStop, this);
    m_closeButton->Bind(wxEVT_BUTTON, &JobConsole::OnClose, this);
    Bind(wxEVT_TIMER, &JobConsole::OnTimer, this);
    Bind(wxEVT_CHAR_HOOK, &JobConsole::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &JobConsole::OnCloseWindow, this);
    if (parent)
        CentreOnParent();
    else
        Centre();
}

JobConsole::~JobConsole()
{
    m_timer.Stop();
}

JobConsole::Run* JobConsole::Find(int id)
{
    for (Run& run : m_runs)
        if (run.id == id)
            return &run;
    return nullptr;
}

void JobConsole::BeginRun(int id, const wxString& commandLine)
{
    if (m_runs.size() >= kMaxRuns)
        DropOldestEndedRun();
    Run run;
    run.id = id;
    run.heading = "$ " + commandLine;
    m_runs.push_back(run);
    Changed();
    if (!m_shownOnce)
    {
        // From the event loop, once the run's ffmpeg has been started:
        // mapping the window takes milliseconds the run need not wait for.
        m_shownOnce = true;
        CallAfter(&JobConsole::ShowFirstTime);
    }
}

void JobConsole::ShowFirstTime()
{
    // Never takes the focus from what the user is doing.
    if (!m_closing && !IsShown())
        ShowWithoutActivating();
}

// The oldest finished run makes room; what it said is in the job's summary
// too. Its text leaves the view at once (once per run at most).
void JobConsole::DropOldestEndedRun()
{
    // A run that succeeded goes first: a failed one's section is what the
    // user will want to read.
    const bool anySucceeded =
        std::any_of(m_runs.begin(), m_runs.end(), [](const Run& run) { return run.ended && !run.failed; });
    long pos = 0;
    for (auto run = m_runs.begin(); run != m_runs.end(); ++run)
    {
        if (run->ended && (!anySucceeded || !run->failed))
        {
            if (run->inView)
                m_text->Remove(pos, pos + run->shownLength);
            m_runs.erase(run);
            return;
        }
        if (run->inView)
            pos += run->shownLength;
    }
}

void JobConsole::AppendOutput(int id, const char* data, size_t size)
{
    Run* run = Find(id);
    if (!run || run->ended || size == 0)
        return;
    run->splitter.Feed(data, size, [this, run](const std::string& line) { AddLine(*run, line); });
    run->changed = true;
    Changed();
}

void JobConsole::AddLine(Run& run, const std::string& line)
{
    run.lines.push_back(DecodeOutputLine(line));
    if (run.lines.size() > kMaxLinesPerRun)
    {
        if (run.shownLines > 0)
        {
            if (run.shownFrom > 0)
                --run.shownFrom;  // it was not in view
            else
                run.droppedChars += Length(run.lines.front()) + 1;
            --run.shownLines;
        }
        run.lines.pop_front();
    }
}

void JobConsole::EndRun(int id, const wxString& resultText, bool failed)
{
    Run* run = Find(id);
    if (!run || run->ended)
        return;
    run->ended = true;
    run->failed = failed;
    run->result = resultText;
    run->changed = true;
    m_anyFailed = m_anyFailed || failed;
    Changed();
}

void JobConsole::RunBegan(const RunBegin& begin)
{
    BeginRun(static_cast<int>(begin.step), begin.commandLine);
}

void JobConsole::RunOutput(size_t step, const char* data, size_t size)
{
    AppendOutput(static_cast<int>(step), data, size);
}

void JobConsole::RunEnded(const RunFinish& finish)
{
    wxString text;
    if (finish.outcome == StepOutcome::Done)
        text = _("Done.");
    else if (finish.outcome == StepOutcome::Interrupted)
        text = _("Stopped.");
    else
        text = FailureReport::Line({finish.name, finish.reason, RunResult()});
    EndRun(static_cast<int>(finish.step), text, finish.outcome != StepOutcome::Done &&
                                                    finish.outcome != StepOutcome::Interrupted);
}

bool JobConsole::JobEnded()
{
    m_jobEnded = true;
    if (!m_anyFailed)
    {
        // Nothing more goes into a window that is going, and what it holds
        // goes first: GTK lays out every line a text view is given (all of
        // a run's kept lines at a last flush), hidden or not, ahead of the
        // program's own idle work, which held up a chatty job's end by
        // 40-80 ms.
        m_closing = true;
        m_timer.Stop();
        m_text->ChangeValue(wxString());
        Destroy();
        return true;
    }
    Flush();
    ShowFirstFailure();
    if (!IsShown())
        ShowWithoutActivating();
    m_stopButton->Hide();
    m_closeButton->Show();
    m_closeButton->GetParent()->Layout();
    return false;
}

void JobConsole::Changed()
{
    // Coalesced: whatever arrives within the period is shown in one go.
    if (!m_timer.IsRunning())
        m_timer.StartOnce(1000 / kUpdatesPerSecond);
}

void JobConsole::OnTimer(wxTimerEvent&)
{
    UpdateView(false);
}

void JobConsole::Flush()
{
    m_timer.Stop();
    UpdateView(true);
}

// The text after a run's shown finished lines: the line being written, and
// the result once the run has ended.
wxString JobConsole::Tail(const Run& run) const
{
    wxString tail = DecodeOutputLine(run.splitter.Current());
    if (run.ended)
    {
        if (!tail.empty())
            tail << '\n';
        tail << run.result << "\n\n";
    }
    return tail;
}

// Only what changed is rewritten, run by run, so the cost follows what came
// in, not how much is shown.
void JobConsole::UpdateView(bool complete)
{
    bool any = false;
    for (const Run& run : m_runs)
        any = any || Outdated(run, complete);
    if (!any)
        return;
    ++m_viewUpdates;

    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    const bool selection = from != to;

    long pos = 0;
    for (Run& run : m_runs)
    {
        UpdateRun(run, pos, complete);
        pos += run.shownLength;
    }
    // Follows the output, unless the user is selecting something to copy.
    if (!selection)
        m_text->ShowPosition(m_text->GetLastPosition());
}

// Whether the view of `run` must change: it has news, is not in view yet,
// or shows only its newest lines where every kept one is wanted.
bool JobConsole::Outdated(const Run& run, bool complete) const
{
    return run.changed || !run.inView || ((complete || run.ended) && run.shownFrom > 0);
}

// Brings the section of `run`, which starts at `pos` in the view, up to
// date: its new lines are added after those shown, or, when it floods or
// must be shown whole again, its body is written anew.
void JobConsole::UpdateRun(Run& run, long pos, bool complete)
{
    if (!Outdated(run, complete))
        return;
    const bool whole = complete || run.ended;
    const bool condense = !whole && run.lines.size() - run.shownLines > kMaxLinesPerUpdate;
    const bool restore = whole && run.shownFrom > 0;

    wxString added;
    if (!run.inView)
    {
        added << run.heading << '\n';
        run.headLength = Length(added);
        run.shownLength = 0;
        run.shownFrom = 0;
        run.shownLines = 0;
        run.droppedChars = 0;
    }
    long start;
    if (condense || restore)
    {
        // The body from the head on; lines dropped meanwhile go with it.
        run.shownFrom = condense ? run.lines.size() - kMaxLinesPerUpdate : 0;
        run.shownLines = run.shownFrom;
        run.droppedChars = 0;
        start = run.inView ? pos + run.headLength : pos;
    }
    else
    {
        if (run.droppedChars > 0)
        {
            m_text->Remove(pos + run.headLength, pos + run.headLength + run.droppedChars);
            run.shownLength -= run.droppedChars;
            run.droppedChars = 0;
        }
        // Start of the run's mutable end: after its head and the finished
        // lines already shown.
        long bodyLength = 0;
        for (size_t i = run.shownFrom; i < run.shownLines; ++i)
            bodyLength += Length(run.lines[i]) + 1;
        start = run.inView ? pos + run.headLength + bodyLength : pos;
    }
    for (size_t i = run.shownLines; i < run.lines.size(); ++i)
        added << run.lines[i] << '\n';
    added << Tail(run);
    m_text->Replace(start, pos + run.shownLength, added);
    run.shownLines = run.lines.size();
    run.shownLength = start - pos + Length(added);
    run.inView = true;
    run.changed = false;
}

wxString JobConsole::GetShownText() const
{
    return m_text->GetValue();
}

long JobConsole::GetShownPosition() const
{
    return m_text->GetInsertionPoint();
}

void JobConsole::ShowFirstFailure()
{
    long pos = 0;
    for (const Run& run : m_runs)
    {
        if (run.failed && run.inView)
        {
            m_text->SetInsertionPoint(pos);
            // From the section's end back to its start, so its heading is at the top.
            m_text->ShowPosition(pos + run.shownLength);
            m_text->ShowPosition(pos);
            return;
        }
        if (run.inView)
            pos += run.shownLength;
    }
}

void JobConsole::RequestStop()
{
    if (m_stop)
        m_stop();
}

void JobConsole::OnStop(wxCommandEvent&)
{
    RequestStop();
}

void JobConsole::OnClose(wxCommandEvent&)
{
    Close();
}

void JobConsole::OnCharHook(wxKeyEvent& event)
{
    if (!m_jobEnded && event.GetKeyCode() == 'C' && event.GetModifiers() == wxMOD_CONTROL)
    {
        // Ctrl+C stops, as in a terminal, unless it copies a selection.
        long from = 0, to = 0;
        m_text->GetSelection(&from, &to);
        if (from == to || !m_text->HasFocus())
        {
            RequestStop();
            return;
        }
    }
    event.Skip();
}

void JobConsole::OnCloseWindow(wxCloseEvent& event)
{
    // While the job runs, closing asks it to stop; the window stays until
    // the job has ended.
    if (!m_jobEnded && event.CanVeto())
    {
        RequestStop();
        event.Veto();
        return;
    }
    event.Skip();
}

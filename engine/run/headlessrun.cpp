/*
 * Carries one job through a RunSession and turns its callbacks into lines on two streams, with the
 * exit status gathered on the way. Each finished or kept file goes through Report, which marks its
 * slot in m_reported; at the end OnEnded has ReportUnrun account for the slots still unmarked
 * before the owner is told. A refused output or an error is remembered between callbacks, so that
 * a later report can name it as the reason. The progress line shares the terminal with these
 * messages and is therefore erased before any of them is written.
 */
#include "engine/run/headlessrun.h"

#include "engine/run/keepawake.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <unistd.h>

#include <cmath>
#include <string>

namespace
{
const int kProgressEveryMs = 250;

void Write(FILE* stream, const std::string& bytes)
{
    // Flushed each time, as the progress line and the question end without a newline and could
    // otherwise stay in the buffer.
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// "1:05" or "1:02:05".
wxString Clock(double seconds)
{
    // Rounded before it is split, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05".
    const long total = long(std::lround(seconds));
    if (total >= 3600)
        return wxString::Format("%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return wxString::Format("%ld:%02ld", total / 60, total % 60);
}
}  // namespace

// A join makes one output from all its inputs, so it has a single slot in m_reported; other jobs
// have one for each input.
HeadlessRun::HeadlessRun(const RunRequest& request, std::function<void()> ended)
    : m_request(request), m_ended(std::move(ended)),
      m_session(request.settings, *this, [this](JobEnding ending) { OnEnded(ending); }),
      m_reported(request.settings.kind == JobKind::Join ? 1 : request.settings.inputs.size(), false),
      m_progressOnTerminal(isatty(STDERR_FILENO) == 1), m_progressTimer(this)
{
    m_session.AddListener(this);
    Bind(wxEVT_TIMER, &HeadlessRun::OnProgressTimer, this, m_progressTimer.GetId());
}

HeadlessRun::~HeadlessRun()
{
    m_session.RemoveListener(this);
}

void HeadlessRun::Start()
{
    // With standard error redirected the timer never starts, so m_progressShown stays false and no
    // escape codes reach the file or pipe.
    if (m_progressOnTerminal)
        m_progressTimer.Start(kProgressEveryMs);
    m_session.Start();
}

void HeadlessRun::Stop(bool force)
{
    m_session.Stop(force);
}

int HeadlessRun::ExitStatus() const
{
    return m_anyFailed || m_ending == JobEnding::Refused ? 1 : 0;
}

wxString HeadlessRun::FileOf(size_t index) const
{
    const JobSettings& settings = m_request.settings;
    // A join is named by its output whatever the index; for other jobs an index out of range gives
    // an empty name.
    if (settings.kind == JobKind::Join)
        return wxFileName(settings.outputFolder, settings.outputSpec).GetFullPath();
    return index < settings.inputs.size() ? settings.inputs[index] : wxString();
}

JobHost::Answer HeadlessRun::AskOverwrite(const wxString& outputPath, bool)
{
    return AnswerFor(m_request.ifExists, outputPath);
}

JobHost::Answer HeadlessRun::AnswerFor(IfExists policy, const wxString& outputPath)
{
    switch (policy)
    {
    case IfExists::Ask:
        return AskOnTerminal(outputPath);
    case IfExists::Skip:
        return SkipAll;
    case IfExists::Replace:
        return ReplaceAll;
    case IfExists::Keep:
        return KeepAll;
    case IfExists::Fail:
        break;
    }
    // Kept as it is, and told as this file's failure when the job moves on.
    m_refusedOutput = outputPath;
    return Skip;
}

JobHost::Answer HeadlessRun::AskOnTerminal(const wxString& outputPath)
{
    // The question is written to standard error and read from standard input, so both must be
    // terminals. Otherwise "ask" acts as "fail", which does not lead back here.
    if (isatty(STDIN_FILENO) != 1 || isatty(STDERR_FILENO) != 1)
        return AnswerFor(IfExists::Fail, outputPath);
    ClearProgress();
    // The path is written in the file name encoding, so it keeps the bytes the file system uses,
    // while the question itself is UTF-8.
    const wxScopedCharBuffer path = outputPath.mb_str(*wxConvFileName);
    for (;;)
    {
        Write(m_err, std::string(path.data(), path.length()) + "\n" +
                         Utf8(_("exists. Replace it? [y]es, [n]o, [a]ll, [s]kip all, [k]eep all (numbered), [q]uit: ")));
        char line[64];
        // End of input or a read error counts as quitting, or the loop would ask forever.
        if (!std::fgets(line, sizeof line, stdin))
            return Decline;
        // Only the first character counts, in lower case: "yes" replaces, while "Y" or an empty
        // line asks again.
        switch (line[0])
        {
        case 'y':
            return Replace;
        case 'n':
            return Skip;
        case 'a':
            return ReplaceAll;
        case 's':
            return SkipAll;
        case 'k':
            return KeepAll;
        case 'q':
            return Decline;
        default:
            break;
        }
    }
}

void HeadlessRun::OutputKept(size_t index)
{
    FileReport report{FileOf(index), m_refusedOutput, FileReport::Skipped, wxString()};
    if (!m_refusedOutput.empty())
    {
        report.status = FileReport::Failed;
        report.reason = wxString::Format(_("%s exists (--if-exists skip, replace or keep decides)"),
                                         m_refusedOutput);
        // Cleared once told, so that the next output kept is not blamed for this refusal.
        m_refusedOutput.clear();
    }
    Report(index, report);
}

void HeadlessRun::ReportError(const wxString& text)
{
    // Kept as the reason ReportUnrun gives for files the job never reached.
    m_lastError = OneLine(text);
    ClearProgress();
    Write(m_err, "quorvid: " + std::string(m_lastError.mb_str(*wxConvFileName)) + "\n");
}

void HeadlessRun::RunBegan(const RunBegin& begin)
{
    m_latest = begin;
    // From the first run on, not while the job only checks its files.
    if (!m_awake)
        m_awake.reset(new LogindInhibitor(InhibitReason(m_request.settings.kind, m_request.settings.inputs.size())));
}

void HeadlessRun::RunEnded(const RunFinish& finish)
{
    FileReport report{FileOf(finish.step), finish.output, FileReport::Done, wxString()};
    switch (finish.outcome)
    {
    case StepOutcome::Done:
        break;
    case StepOutcome::Interrupted:
        report.status = FileReport::Stopped;
        break;
    case StepOutcome::Failed:
    case StepOutcome::NoProgram:
        report.status = FileReport::Failed;
        report.reason = finish.reason;
        break;
    }
    Report(finish.step, report);
}

// An index outside m_reported still gets its line; it just has no slot to mark. One failed report
// is enough to make ExitStatus return 1.
void HeadlessRun::Report(size_t index, const FileReport& report)
{
    if (index < m_reported.size())
        m_reported[index] = true;
    if (report.status == FileReport::Failed)
        m_anyFailed = true;
    ClearProgress();
    Write(m_out, m_request.json ? ReportJson(report) : ReportLine(report));
}

void HeadlessRun::ReportUnrun()
{
    // A stopped job's files that never started are not its failures.
    if (m_session.WasStopped() || m_ending == JobEnding::Refused)
        return;
    // If only the first of three files was reported, the other two are told as failed here, with
    // the last error or "not run" as the reason.
    for (size_t i = 0; i < m_reported.size(); ++i)
    {
        if (m_reported[i])
            continue;
        if (!m_refusedOutput.empty())
            OutputKept(i);  // a join's output that exists
        else if (m_session.Skipped() > 0 && m_request.settings.kind == JobKind::Join)
            Report(i, {FileOf(i), FileOf(i), FileReport::Skipped, wxString()});
        else
            Report(i, {FileOf(i), wxString(), FileReport::Failed,
                       m_lastError.empty() ? _("not run") : m_lastError});
    }
}

void HeadlessRun::OnEnded(JobEnding ending)
{
    // The order matters: ReportUnrun reads m_ending, the timer stops before the line is cleared so
    // nothing redraws it, and m_ended comes last, when ExitStatus has its final value.
    m_ending = ending;
    m_awake.reset();
    m_progressTimer.Stop();
    ReportUnrun();
    ClearProgress();
    if (m_ended)
        m_ended();
}

void HeadlessRun::OnProgressTimer(wxTimerEvent&)
{
    if (!m_session.IsRunning() || m_session.RunsInFlight() == 0)
        return;
    const BatchEstimator& estimator = m_session.Estimator();
    wxString line = wxString::Format(_("File %u of %u"), unsigned(m_latest.number), unsigned(m_latest.count));
    const double fraction = estimator.BatchFraction();
    // A negative value means there is no estimate yet, and that part is left out. The percentage
    // is cut, not rounded: 0.999 shows as 99 %.
    if (fraction >= 0)
        line += wxString::Format("  %d %%", int(fraction * 100));
    const double left = estimator.TimeLeft(SteadySeconds());
    if (left >= 0)
        line += "  " + wxString::Format(_("%s left"), Clock(left));
    // The carriage return goes back to the line's start and the escape code erases to its end, so
    // a shorter text leaves nothing of a longer one.
    Write(m_err, "\r\x1b[K" + Utf8(line));
    m_progressShown = true;
}

void HeadlessRun::ClearProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    Write(m_err, "\r\x1b[K");
}

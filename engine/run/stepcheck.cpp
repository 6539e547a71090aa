/*
 * Collects the facts for one verdict from callbacks: the inputs' streams, the output's streams
 * and, if asked for, a full decode. Each callback that completes a part stores it and calls
 * Conclude, which does nothing until the last part is in. Begin has to come before Judge, as it
 * sets the count of inputs that Conclude waits on.
 */
#include "engine/run/stepcheck.h"

#include <wx/intl.h>

StepCheck::StepCheck(StreamsReader& reader, const CheckPlan& plan, bool decodeFully)
    : m_reader(reader), m_plan(plan), m_decodeFully(decodeFully),
      m_decodeLines(LineSplitter::Return::EndsLine, 256, LineSplitter::OverLong::Truncate)
{
}

StepCheck::~StepCheck()
{
    *m_alive = false;
}

void StepCheck::Begin()
{
    m_inputs.assign(m_plan.inputs.size(), MediaStreams());
    // The full count is set before the first request, so that an early answer cannot bring it to 0
    // while others are still to be asked for.
    m_inputsLeft = m_plan.inputs.size();
    // Expires with m_alive, so an answer that comes after the check is destroyed is dropped.
    std::weak_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < m_plan.inputs.size(); ++i)
        m_reader.Request(m_plan.inputs[i], [this, alive, i](const StreamsRead& read) {
            if (alive.lock())
                OnInputRead(i, read);
        });
}

void StepCheck::Judge(const wxString& outputFile, Done done)
{
    m_outputFile = outputFile;
    m_done = std::move(done);
    std::weak_ptr<bool> alive = m_alive;
    m_reader.Request(outputFile, [this, alive](const StreamsRead& read) {
        if (alive.lock())
            OnOutputRead(read);
    });
}

void StepCheck::Stop()
{
    if (m_decoding)
        m_decoder.Stop();
}

void StepCheck::OnInputRead(size_t input, const StreamsRead& read)
{
    // An input the reader could not read is judged against nothing.
    m_inputs[input] = read.media;
    --m_inputsLeft;
    Conclude();
}

void StepCheck::OnOutputRead(const StreamsRead& read)
{
    m_output = read.media;
    m_outputProblem = read.problem;
    m_outputRead = true;
    if (m_decodeFully && m_output.opened)
    {
        // ffmpeg at "error" level says nothing but what went wrong: each
        // line it writes is a decoding error.
        const wxString arguments[] = {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-i",
                                      m_outputFile, "-f", "null", "-"};
        m_decoding = m_decoder.Start(wxArrayString(WXSIZEOF(arguments), arguments), wxString(), this);
        // A decoder that did not start leaves a problem text, which makes the verdict Warned, and
        // the Conclude below does not wait for it.
        if (!m_decoding)
            m_outputProblem = DescribeRun(m_decoder.StartFailure());
    }
    Conclude();
}

void StepCheck::OnRunOutput(const char* data, size_t size)
{
    m_decodeLines.Feed(data, size, [this](const std::string& line) {
        if (!line.empty())
            ++m_decodeErrors;
    });
}

void StepCheck::OnRunEnded(const RunResult& result)
{
    // Cleared before Conclude, which gives no verdict while it is set.
    m_decoding = false;
    // A decode that failed outright without a word still found the file bad.
    if (result.kind == RunResult::Kind::Exited && result.code != 0 && m_decodeErrors == 0)
        m_decodeErrors = 1;
    Conclude();
}

void StepCheck::Conclude()
{
    if (!m_done || !m_outputRead || m_decoding || m_inputsLeft > 0)
        return;
    RunSigns signs;
    signs.damage = wxString::FromUTF8(m_damage.First());
    signs.decodeErrors = m_decodeErrors;
    OutputVerdict verdict;
    if (!m_outputProblem.empty())
    {
        // The reader itself failed on the output: it is kept, with why.
        verdict.kind = OutputVerdict::Warned;
        verdict.text = wxString::Format(_("the output could not be read: %s"), m_outputProblem);
    }
    else
        verdict = JudgeOutput(m_output, m_inputs, m_plan.asked, m_plan.rule, signs);
    // Taken out and cleared before the call, so a later Conclude returns at once and `done` runs
    // once per Judge; no member is touched after it.
    Done done = std::move(m_done);
    m_done = nullptr;
    done(verdict);
}

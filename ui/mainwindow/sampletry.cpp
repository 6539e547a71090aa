/*
 * Runs a job's first step as a short sample without blocking the caller. The constructor derives
 * the sample's settings, Start shortens the command and hands it to the runner, and OnRunEnded
 * settles the outcome before it calls the handler. Start tells of its own failures by returning
 * false with a reason set.
 */
#include "ui/mainwindow/sampletry.h"

#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/job/samplecommand.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>

SampleTry::SampleTry(const JobSettings& settings, const wxString& folder, size_t input, EndedHandler ended)
    : m_settings(SampleSettings(settings, folder, input)), m_ended(std::move(ended))
{
    if (!m_settings.inputs.empty())
        m_inputName = wxFileName(m_settings.inputs[0]).GetFullName();
}

SampleTry::~SampleTry() = default;

bool SampleTry::Start()
{
    wxString path;
    wxGetEnv("PATH", &path);
    if (FindExecutableOnPath("ffmpeg", path).empty())
    {
        m_reason = _("ffmpeg was not found on PATH. Install it with: sudo apt install ffmpeg");
        return false;
    }
    // A run: a join's list file is made, in a private folder of its own.
    m_first.reset(new FirstStep(m_settings, JobMode::Run));
    if (!m_first->IsOk())
    {
        m_reason = m_first->Error();
        m_first.reset();
        return false;
    }
    // A copy is shortened, so the step held by m_first keeps its full command.
    FfmpegCommand command = m_first->Step().command;
    LimitToSample(command);
    m_samplePath = command.output;
    if (!m_runner.Start(command.Arguments(), m_first->Step().workingFolder, this))
    {
        m_reason = DescribeRun(m_runner.StartFailure());
        m_first.reset();
        return false;
    }
    return true;
}

void SampleTry::Stop()
{
    // Set before the runner is told, so that OnRunEnded finds the request however soon the end
    // comes.
    m_stopRequested = true;
    m_runner.Stop();
}

void SampleTry::OnRunEnded(const RunResult& result)
{
    m_first.reset();
    // A clean exit without a file is a failure too, while a stopped run that still left a good
    // sample counts as a success.
    m_succeeded = result.Succeeded() && wxFileName::FileExists(m_samplePath);
    if (!m_succeeded)
    {
        // A stop outranks ffmpeg's error line, which outranks the exit status: code 1 with no such
        // line gives "ffmpeg ended with exit status 1."
        m_reason = PickErrorLine(m_tail);
        if (m_stopRequested)
            m_reason = _("Stopped.");
        else if (m_reason.empty() && result.kind == RunResult::Kind::Exited)
            m_reason = wxString::Format(_("ffmpeg ended with exit status %d."), result.code);
        else if (m_reason.empty())
            m_reason = DescribeRun(result);
    }
    if (m_ended)
        m_ended(*this);
}

#include "engine/run/runsession.h"

RunSession::RunSession(const JobSettings& settings, JobHost& host, EndedHandler ended)
    : m_host(*this, host), m_job(MakeJob(settings, JobMode::Run, m_host)), m_estimator(m_job->StepShapes()),
      m_executor(*m_job, m_host, m_estimator, m_failures),
      m_driver(*m_job, m_executor, [this](int result) { OnDriverEnded(result); }), m_ended(std::move(ended))
{
}

// Members go in reverse: the driver, then the executor, which kills what
// still runs, before the estimator and the job its runs report to.
RunSession::~RunSession() = default;

void RunSession::Host::OutputKept(size_t index)
{
    // A kept file is no work: the bar and the time left are of the rest.
    m_session.m_estimator.StepSkipped(index);
    m_session.m_executor.TellKept(index);
    m_outer.OutputKept(index);
}

void RunSession::SetKnownDurations(const std::vector<double>& seconds)
{
    for (size_t i = 0; i < seconds.size(); ++i)
    {
        if (seconds[i] < 0)
            continue;
        const Job::InputPlace place = m_job->PlaceOfInput(i);
        if (place.step < m_estimator.StepCount())
            m_estimator.SetInputDuration(place.step, place.input, seconds[i]);
    }
}

void RunSession::Start()
{
    m_estimator.Start(SteadySeconds());
    m_driver.Start();
}

void RunSession::Stop(bool force)
{
    m_stopRequested = true;
    m_executor.Stop(force);
}

JobOutcome RunSession::Outcome(JobEnding ending) const
{
    return OutcomeOf(Processed(), Failed(), m_stopRequested || ending == JobEnding::Terminated,
                     ending == JobEnding::Refused);
}

void RunSession::OnDriverEnded(int result)
{
    if (m_ended)
        m_ended(EndingOf(result));
}

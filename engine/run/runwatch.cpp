#include "engine/run/runwatch.h"

RunWatch::RunWatch(BatchEstimator* estimator, size_t step, Clock clock)
    : m_estimator(estimator), m_step(step), m_clock(clock ? std::move(clock) : Clock(SteadySeconds)),
      m_progress([this](const FfmpegProgress& record) {
          if (m_estimator && record.outTime >= 0)
              m_estimator->StepProgress(m_step, record.outTime, m_clock());
      })
{
    if (m_estimator)
        m_estimator->StepStarted(m_step, m_clock());
}

void RunWatch::OnOutput(const char* data, size_t size)
{
    m_tail.Feed(data, size);
    if (m_durations.BannerOver() && m_durationsPassed == m_durations.Durations().size())
        return;
    m_durations.Feed(data, size);
    // Each input's duration as soon as the banner has named it; for a
    // join, the concatenation reader's own "N/A" is the one input ffmpeg
    // sees, so its parts stay as the job set them.
    const std::vector<double>& durations = m_durations.Durations();
    for (; m_durationsPassed < durations.size(); ++m_durationsPassed)
        if (m_estimator && durations[m_durationsPassed] >= 0)
            m_estimator->SetInputDuration(m_step, m_durationsPassed, durations[m_durationsPassed]);
}

void RunWatch::OnProgress(const char* data, size_t size)
{
    m_progress.Feed(data, size);
}

void RunWatch::Finished()
{
    if (m_estimator)
        m_estimator->StepFinished(m_step, m_clock());
}

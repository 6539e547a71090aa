#ifndef QUORVID_RUNWATCH_H
#define QUORVID_RUNWATCH_H

// Everything one ffmpeg run tells about itself, gathered from its two
// streams for the job: its output (standard error and output together, as
// the runner delivers them) gives the inputs' durations from the banner and
// the tail kept for a failure's reason; its progress descriptor gives how
// far it has got. Both are passed on to the job's BatchEstimator for the
// run's step. One RunWatch per run; the estimator outlives it.
//
//   RunWatch watch(estimator, step, SteadySeconds);   // at the run's start
//   runner output  -> watch.OnOutput(data, size)        (and the console)
//   progress pipe  -> watch.OnProgress(data, size)
//   run ended      -> watch.Finished(); if failed: watch.ErrorLine()

#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/run/runoutput.h"

#include <functional>

class RunWatch
{
public:
    using Clock = std::function<double()>;

    // Marks `step` started in `estimator` (null: only the tail is kept).
    RunWatch(BatchEstimator* estimator, size_t step, Clock clock = SteadySeconds);

    void OnOutput(const char* data, size_t size);
    void OnProgress(const char* data, size_t size);
    // The run is over, whatever its outcome: the step counts as done.
    void Finished();

    const OutputTail& Tail() const { return m_tail; }
    // ffmpeg's words for a failure, "" when it said nothing telling.
    wxString ErrorLine() const { return PickErrorLine(m_tail); }
    // The last progress record (all unknown before the first).
    const FfmpegProgress& Progress() const { return m_progress.Last(); }
    // Whether ffmpeg said "progress=end": it finished writing.
    bool ReachedEnd() const { return m_progress.Ended(); }

private:
    BatchEstimator* m_estimator;
    size_t m_step;
    Clock m_clock;
    OutputTail m_tail;
    FfmpegDurationReader m_durations;
    FfmpegProgressReader m_progress;
    size_t m_durationsPassed = 0;
};

#endif

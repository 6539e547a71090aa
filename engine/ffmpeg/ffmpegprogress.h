#ifndef QUORVID_FFMPEGPROGRESS_H
#define QUORVID_FFMPEGPROGRESS_H

// Reading how far ffmpeg has got, without asking a second program:
// - FfmpegProgressReader reads the key=value records that `-progress pipe:N`
//   writes on a descriptor of its own (a record every half second, ended by
//   "progress=continue" or "progress=end");
// - FfmpegDurationReader picks the inputs' durations out of ffmpeg's own
//   banner on standard error ("  Duration: 00:01:02.50, start: ...");
// - BatchEstimator weighs the steps of a job by their media duration and
//   gives the batch's fraction done, the elapsed time and the time left;
// All times are seconds as doubles; "unknown" is a negative value.
// No length beyond a believable one (BelievableSpan) is ever weighed or
// shown as a time left.

#include "engine/ffmpeg/linesplitter.h"

#include <wx/arrstr.h>

#include <functional>
#include <string>
#include <vector>

// The longest a file's media or a batch's time left is believed to be. A
// header claiming more comes from broken or wrapped timestamps, and a time
// left beyond it is no estimate anyone can use.
constexpr double kLongestBelievableSpan = 100 * 3600.0;

// `seconds` when it is a length a file or a wait can have (0 up to
// kLongestBelievableSpan); -1 (unknown) for anything else, NaN included.
double BelievableSpan(double seconds);

// One progress record of ffmpeg.
struct FfmpegProgress
{
    double outTime = -1;   // media time written so far; -1 unknown (N/A)
    double speed = -1;     // times real time; -1 unknown
    long long totalSize = -1;  // bytes written so far; -1 unknown
    long long frame = -1;
    bool ended = false;    // "progress=end": ffmpeg has finished writing
};

// Fed the bytes of the progress descriptor in pieces of any size; calls the
// handler once per complete record. Partial lines are kept for the next
// piece; a line that never ends is dropped after a few KB, so a confused
// writer cannot fill the memory.
class FfmpegProgressReader
{
public:
    using RecordHandler = std::function<void(const FfmpegProgress&)>;
    explicit FfmpegProgressReader(RecordHandler handler = RecordHandler());

    void Feed(const char* data, size_t size);
    // The last complete record; default (all unknown) before the first.
    const FfmpegProgress& Last() const { return m_last; }
    bool HasRecord() const { return m_records > 0; }
    bool Ended() const { return m_last.ended; }

private:
    void Line(const std::string& line);

    RecordHandler m_handler;
    LineSplitter m_lines;
    FfmpegProgress m_current;
    FfmpegProgress m_last;
    long m_records = 0;
};

// Reads "12:34:56.78" (hours may have more digits, seconds a fraction) into
// seconds; -1 for "N/A", a negative time or anything else.
double ParseFfmpegClock(const std::string& text);

// Fed ffmpeg's standard error in pieces of any size (carriage returns end a
// line too); collects one duration per "Input #n" in the order of the
// inputs: seconds, or -1 where ffmpeg says "Duration: N/A". Stops reading
// once the banner is over ("Stream mapping:", "Output #0" or "Press [q]"),
// so it costs nothing for the rest of a chatty run.
class FfmpegDurationReader
{
public:
    FfmpegDurationReader();
    void Feed(const char* data, size_t size);
    const std::vector<double>& Durations() const { return m_durations; }
    // Duration of input 0, or -1 when not (yet) known.
    double First() const { return m_durations.empty() ? -1 : m_durations.front(); }
    bool BannerOver() const { return m_done; }

private:
    void Line(const std::string& line);

    LineSplitter m_lines;
    std::vector<double> m_durations;
    bool m_inputPending = false;  // an "Input #" line whose Duration has not come
    bool m_done = false;
};

// What one step of a job writes, for weighing it against the others.
struct StepShape
{
    enum Kind
    {
        Whole,    // the whole input (convert)
        Segment,  // `cutLength` seconds from `cutStart` (a missing end: to the end)
        Join      // the whole of every input, one after another
    };
    Kind kind = Whole;
    size_t inputs = 1;       // Join: how many inputs
    double cutStart = 0;     // Segment only
    double cutLength = -1;   // Segment only; -1: to the end of the media
};

// Progress of a whole job, weighted by media duration. The caller tells it
// the steps' shapes up front, the media durations as they become known (from
// the banner at each run's start, or from anywhere else), each run's progress
// records and each step's end; it answers with fractions and times. Time is
// passed in (seconds on any steady clock) so that it can be tested.
//
// A step whose expected length is unknown shows an indeterminate fraction of
// its own; for the batch it counts as the average of the known steps (or,
// with none known, every step counts the same), so the estimate uses what is
// known and gets better as durations come in.
class BatchEstimator
{
public:
    explicit BatchEstimator(std::vector<StepShape> steps = {});

    void Start(double now);
    size_t StepCount() const { return m_steps.size(); }

    // Media duration of input `input` of step `step`; negative, or longer
    // than believable: unknown.
    void SetInputDuration(size_t step, size_t input, double seconds);
    double InputDuration(size_t step, size_t input) const;
    // How many inputs step `step` reads.
    size_t InputCount(size_t step) const { return step < m_steps.size() ? m_steps[step].durations.size() : 0; }
    // The run of `step` has begun (earlier steps count as finished).
    void StepStarted(size_t step, double now);
    // The run of `step` has written `outTime` seconds of media.
    void StepProgress(size_t step, double outTime, double now);
    // The step is over, whatever its outcome: it counts as done.
    void StepFinished(size_t step, double now);
    // The step will not run (its output was kept): it weighs nothing, so
    // the fraction and the time left are those of the steps that run.
    void StepSkipped(size_t step);

    // Seconds of media the step writes; -1 unknown.
    double ExpectedLength(size_t step) const;
    // Fraction of `step` done, 0..1; -1 when it cannot be told.
    double StepFraction(size_t step) const;
    // Fraction of the whole batch done, 0..1; -1 when nothing is known yet
    // and no step has finished. It never goes back: when a duration learnt
    // later lowers the estimate, it holds until the work catches up.
    double BatchFraction() const;
    // The step running now (the last started), or StepCount() when none.
    size_t CurrentStep() const { return m_current; }

    double Elapsed(double now) const;
    // Seconds during which at least one step was running.
    double RunTime(double now) const;
    // Seconds left for the batch, from the pace of the runs so far (time
    // between runs, as spent on questions, does not count); -1 until it can
    // be told (some progress and at least a second of running) or when it
    // is longer than believable.
    double TimeLeft(double now) const;

private:
    struct Step
    {
        StepShape shape;
        std::vector<double> durations;
        double outTime = 0;
        bool finished = false;
        bool running = false;  // started, not finished: several may be
        bool skipped = false;  // never runs, weighs nothing
    };
    double Weight(size_t step, double averageKnown) const;
    void RunBegins(double now);
    void RunEnds(double now);

    std::vector<Step> m_steps;
    size_t m_current;
    mutable double m_reported = 0;
    double m_start = 0;
    bool m_started = false;
    int m_running = 0;       // steps running now
    double m_runSince = 0;   // since when one has been
    double m_runTime = 0;    // before that
};

// Seconds on the steady clock, for the times given to BatchEstimator.
double SteadySeconds();

// "1:02:03" / "2:03" / "0:05" for a time span in seconds (rounded); "" for a
// negative span, NaN, or one too long to be counted in whole seconds.
wxString FormatSpan(double seconds);

#endif

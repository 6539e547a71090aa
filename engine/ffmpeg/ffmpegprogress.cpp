#include "engine/ffmpeg/ffmpegprogress.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

namespace
{
// A progress or banner line longer than this is not one of ffmpeg's.
const size_t kMaxLine = 4096;

// Whole text as a number, the C way and whatever the locale.
bool ReadDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end != first && std::isfinite(value);
}

bool ReadInteger(const std::string& text, long long& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}

double ParseFfmpegClock(const std::string& text)
{
    // H+:MM:SS(.fraction)
    if (text.empty() || text[0] == '-')
        return -1;
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return -1;
    long long hours = 0, minutes = 0;
    double seconds = 0;
    if (!ReadInteger(text.substr(0, first), hours) ||
        !ReadInteger(text.substr(first + 1, second - first - 1), minutes) ||
        !ReadDouble(text.substr(second + 1), seconds) || hours < 0 || minutes < 0 || seconds < 0)
        return -1;
    return static_cast<double>(hours) * 3600 + static_cast<double>(minutes) * 60 + seconds;
}

// ---------------------------------------------------------------------------

// A record's lines end in LF; a CR (a writer's CR LF) is no part of a value,
// and a line too long to be one of ffmpeg's is dropped whole rather than
// read as a shortened value.
FfmpegProgressReader::FfmpegProgressReader(RecordHandler handler)
    : m_handler(std::move(handler)), m_lines(LineSplitter::Return::Ignored, kMaxLine, LineSplitter::OverLong::Drop)
{
}

void FfmpegProgressReader::Feed(const char* data, size_t size)
{
    m_lines.Feed(data, size, [this](const std::string& line) { Line(line); });
}

void FfmpegProgressReader::Line(const std::string& line)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    long long number = 0;
    if (key == "out_time_us" || key == "out_time_ms")
    {
        // Both are microseconds (out_time_ms is misnamed in ffmpeg); N/A, or
        // a negative time before the first packet, is unknown.
        m_current.outTime = ReadInteger(value, number) && number >= 0 ? number / 1e6 : -1;
    }
    else if (key == "out_time")
    {
        // Only when no microsecond value came with the record.
        if (m_current.outTime < 0)
            m_current.outTime = ParseFfmpegClock(value);
    }
    else if (key == "speed")
    {
        double speed = 0;
        m_current.speed = ReadDouble(value, speed) && speed >= 0 ? speed : -1;
    }
    else if (key == "total_size")
    {
        m_current.totalSize = ReadInteger(value, number) && number >= 0 ? number : -1;
    }
    else if (key == "frame")
    {
        m_current.frame = ReadInteger(value, number) && number >= 0 ? number : -1;
    }
    else if (key == "progress")
    {
        m_current.ended = value == "end";
        m_last = m_current;
        m_current = FfmpegProgress();
        ++m_records;
        if (m_handler)
            m_handler(m_last);
    }
}

// ---------------------------------------------------------------------------

// The banner's lines may end in CR as well (stats written over it); only
// their starts matter, so a long one is cut short.
FfmpegDurationReader::FfmpegDurationReader()
    : m_lines(LineSplitter::Return::EndsLine, kMaxLine, LineSplitter::OverLong::Truncate)
{
}

void FfmpegDurationReader::Feed(const char* data, size_t size)
{
    if (m_done)
        return;
    m_lines.Feed(data, size, [this](const std::string& line) {
        if (!m_done)
            Line(line);
    });
}

void FfmpegDurationReader::Line(const std::string& line)
{
    if (StartsWith(line, "Input #"))
    {
        if (m_inputPending)
            m_durations.push_back(-1);
        m_inputPending = true;
        return;
    }
    if (StartsWith(line, "Stream mapping:") || StartsWith(line, "Output #") || StartsWith(line, "Press [q]"))
    {
        if (m_inputPending)
            m_durations.push_back(-1);
        m_inputPending = false;
        m_done = true;
        return;
    }
    const size_t at = line.find("Duration: ");
    if (!m_inputPending || at == std::string::npos || line.find_first_not_of(' ') != at)
        return;
    const size_t from = at + std::strlen("Duration: ");
    const size_t comma = line.find(',', from);
    m_durations.push_back(ParseFfmpegClock(line.substr(from, comma == std::string::npos ? comma : comma - from)));
    m_inputPending = false;
}

// ---------------------------------------------------------------------------

double BelievableSpan(double seconds)
{
    return seconds >= 0 && seconds <= kLongestBelievableSpan ? seconds : -1;
}

BatchEstimator::BatchEstimator(std::vector<StepShape> steps) : m_current(steps.size())
{
    for (const StepShape& shape : steps)
    {
        Step step;
        step.shape = shape;
        step.durations.assign(shape.kind == StepShape::Join ? std::max<size_t>(shape.inputs, 1) : 1, -1.0);
        m_steps.push_back(step);
    }
}

void BatchEstimator::Start(double now)
{
    m_start = now;
    m_started = true;
}

void BatchEstimator::SetInputDuration(size_t step, size_t input, double seconds)
{
    if (step < m_steps.size() && input < m_steps[step].durations.size())
        m_steps[step].durations[input] = BelievableSpan(seconds);
}

double BatchEstimator::InputDuration(size_t step, size_t input) const
{
    if (step >= m_steps.size() || input >= m_steps[step].durations.size())
        return -1;
    return m_steps[step].durations[input];
}

void BatchEstimator::StepStarted(size_t step, double now)
{
    if (!m_started)
        Start(now);
    if (step >= m_steps.size())
        return;
    // Earlier steps that never started were skipped; one still running
    // beside this one (several files at once) is not done yet.
    for (size_t i = 0; i < step; ++i)
        if (!m_steps[i].running)
            m_steps[i].finished = true;
    m_steps[step].finished = false;
    if (!m_steps[step].running)
        RunBegins(now);
    m_steps[step].running = true;
    m_steps[step].outTime = 0;
    m_current = step;
}

void BatchEstimator::RunBegins(double now)
{
    if (m_running++ == 0)
        m_runSince = now;
}

void BatchEstimator::RunEnds(double now)
{
    if (m_running > 0 && --m_running == 0)
        m_runTime += std::max(0.0, now - m_runSince);
}

double BatchEstimator::RunTime(double now) const
{
    return m_runTime + (m_running > 0 ? std::max(0.0, now - m_runSince) : 0);
}

void BatchEstimator::StepProgress(size_t step, double outTime, double /*now*/)
{
    if (step < m_steps.size() && outTime >= 0)
        m_steps[step].outTime = outTime;
}

void BatchEstimator::StepFinished(size_t step, double now)
{
    if (step < m_steps.size())
    {
        if (m_steps[step].running)
            RunEnds(now);
        m_steps[step].finished = true;
        m_steps[step].running = false;
    }
}

void BatchEstimator::StepSkipped(size_t step)
{
    if (step < m_steps.size() && !m_steps[step].running)
    {
        m_steps[step].skipped = true;
        m_steps[step].finished = true;
    }
}

double BatchEstimator::ExpectedLength(size_t index) const
{
    if (index >= m_steps.size())
        return -1;
    const Step& step = m_steps[index];
    const double media = step.durations.front();
    switch (step.shape.kind)
    {
    case StepShape::Whole:
        return media;
    case StepShape::Segment:
    {
        const double start = std::max(0.0, step.shape.cutStart);
        if (media < 0)
            return BelievableSpan(step.shape.cutLength);  // the cut's own length, or unknown
        const double rest = std::max(0.0, media - start);
        return step.shape.cutLength < 0 ? rest : std::min(step.shape.cutLength, rest);
    }
    case StepShape::Join:
    {
        double sum = 0;
        for (double d : step.durations)
        {
            if (d < 0)
                return -1;
            sum += d;
        }
        return sum;
    }
    }
    return -1;
}

double BatchEstimator::StepFraction(size_t index) const
{
    if (index >= m_steps.size())
        return -1;
    const Step& step = m_steps[index];
    if (step.finished)
        return 1;
    const double expected = ExpectedLength(index);
    if (expected < 0)
        return -1;
    if (expected == 0)
        return 0;
    return std::clamp(step.outTime / expected, 0.0, 1.0);
}

double BatchEstimator::Weight(size_t step, double averageKnown) const
{
    const double expected = ExpectedLength(step);
    return expected >= 0 ? expected : averageKnown;
}

double BatchEstimator::BatchFraction() const
{
    if (m_steps.empty())
        return -1;
    double knownSum = 0;
    size_t known = 0, finished = 0, skipped = 0;
    for (size_t i = 0; i < m_steps.size(); ++i)
    {
        if (m_steps[i].skipped)
        {
            ++skipped;
            continue;
        }
        const double expected = ExpectedLength(i);
        if (expected >= 0)
        {
            knownSum += expected;
            ++known;
        }
        if (m_steps[i].finished)
            ++finished;
    }
    if (finished + skipped == m_steps.size())
        return m_reported = 1;
    // Nothing to weigh with: every step counts the same.
    const bool byCount = known == 0 || knownSum <= 0;
    if (byCount && finished == 0 && StepFraction(m_current) < 0)
        return -1;
    const double average = byCount ? 1.0 : knownSum / static_cast<double>(known);
    double total = 0, done = 0;
    for (size_t i = 0; i < m_steps.size(); ++i)
    {
        if (m_steps[i].skipped)
            continue;
        const double weight = byCount ? 1.0 : Weight(i, average);
        total += weight;
        if (m_steps[i].finished)
            done += weight;
        else if (i == m_current || m_steps[i].running)
            done += weight * std::max(0.0, StepFraction(i));
    }
    if (total <= 0)
        return -1;
    // Never back: a newly known duration that lowers the estimate holds the
    // fraction until the work catches up with it.
    m_reported = std::max(m_reported, std::clamp(done / total, 0.0, 1.0));
    return m_reported;
}

double BatchEstimator::Elapsed(double now) const
{
    return m_started ? std::max(0.0, now - m_start) : 0;
}

double BatchEstimator::TimeLeft(double now) const
{
    // The pace is that of the runs alone: time spent on questions between
    // them says nothing about how long the rest will take.
    const double fraction = BatchFraction();
    const double ran = RunTime(now);
    if (fraction >= 1)
        return 0;
    if (fraction <= 0 || ran < 1)
        return -1;
    // A tiny fraction after a long run would be a wait of years.
    return BelievableSpan(ran * (1 - fraction) / fraction);
}

// ---------------------------------------------------------------------------

wxString FormatSpan(double seconds)
{
    // From 2^53 on a double no longer counts whole seconds, and rounding
    // further on would overflow the count.
    const double wholeSecondsEnd = 9007199254740992.0;
    if (!(seconds >= 0) || !(seconds < wholeSecondsEnd))
        return wxString();
    const long long total = std::llround(seconds);
    const long long hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    if (hours > 0)
        return wxString::Format("%lld:%02lld:%02lld", hours, minutes, secs);
    return wxString::Format("%lld:%02lld", minutes, secs);
}

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

#ifndef QUORVID_LOOPWATCH_H
#define QUORVID_LOOPWATCH_H

// How long the event loop was held up at most: the longest time between
// two ticks of a 5 ms timer while it lives.

#include <wx/timer.h>

#include <algorithm>
#include <chrono>

class LoopWatch : public wxTimer
{
public:
    LoopWatch() { Start(5); }
    void Notify() override
    {
        const double now = Now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double LongestMs() const { return m_longest * 1000; }

    static double Now()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

private:
    double m_last = Now();
    double m_longest = 0;
};

// The longest hold-up of an idle loop over `ms`, pumped by `pump`: what the
// machine's load alone costs, which a test of its own pauses allows for.
template <typename Pump>
double IdleLoopPauseMs(int ms, Pump pump)
{
    LoopWatch watch;
    pump(ms);
    return watch.LongestMs();
}

#endif

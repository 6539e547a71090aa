#ifndef QUORVID_BENCH_LOOPPAUSE_H
#define QUORVID_BENCH_LOOPPAUSE_H

// The longest time the window's event loop went without turning, as a user
// feels it: a timer ticks every few milliseconds at the priority of input
// events; any gap between two ticks beyond the tick itself is time the
// loop was held by something (our code, a redraw, a blocking call).

#include "bench/benchsupport.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <functional>

class LoopPauseWatch
{
public:
    static constexpr int kTickMs = 5;

    LoopPauseWatch()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }

    void Start()
    {
        m_longest = 0;
        m_last = std::chrono::steady_clock::now();
        m_timer.Start(kTickMs);
    }

    // The longest pause since Start, in seconds (the tick's own time not
    // counted), the time up to this call included.
    double Stop()
    {
        Tick();
        m_timer.Stop();
        return m_longest;
    }

private:
    void Tick()
    {
        const double gap = Seconds(m_last) - kTickMs / 1000.0;
        m_longest = std::max(m_longest, gap);
        m_last = std::chrono::steady_clock::now();
    }

    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    double m_longest = 0;
};

// Runs the program's own event loop until `done` holds (looked at every few
// milliseconds) or `timeoutMs` passed; returns done().
inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    wxGUIEventLoop loop;
    const auto start = std::chrono::steady_clock::now();
    wxTimer check;
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (done() || Seconds(start) * 1000 > timeoutMs)
            loop.ScheduleExit();
    });
    check.Start(LoopPauseWatch::kTickMs);
    if (!done())
        loop.Run();
    return done();
}

#endif

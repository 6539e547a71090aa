#ifndef QUORVID_LOOPWATCH_H
#define QUORVID_LOOPWATCH_H

// Whether the event loop kept turning: the ticks of a 5 ms timer while it
// lives. How long it paused is for bench/, not for a test.

#include <wx/timer.h>

#include <cstddef>

class LoopWatch : public wxTimer
{
public:
    LoopWatch() { Start(5); }
    void Notify() override { ++m_ticks; }
    size_t Ticks() const { return m_ticks; }

private:
    size_t m_ticks = 0;
};

#endif

#ifndef QUORVID_TELLINGORDER_H
#define QUORVID_TELLINGORDER_H

// Keeps what a job tells its listeners in the order things happened to
// the user's eye while a run's end is still being settled: a step whose run
// is over but whose output is being committed holds a place for its end,
// and whatever comes after it (the next run's start and output) is told
// only once that end has been. With nothing held, a telling goes at once.
//
//   order.Tell([] { ... });          // now, or after the places held before it
//   order.HoldPlace(step);           // the step's end goes here, later
//   order.Fill(step, [] { ... });    // its end: told, then what waited for it

#include <cstddef>
#include <deque>
#include <functional>

class TellingOrder
{
public:
    void Tell(std::function<void()> telling);
    void HoldPlace(size_t step);
    // The held place's telling; a step that holds no place is told in turn.
    void Fill(size_t step, std::function<void()> telling);
    // Whether anything waits behind a held place.
    bool Holding() const { return !m_queue.empty(); }

private:
    struct Entry
    {
        std::function<void()> telling;
        size_t step = 0;
        bool held = false;
    };
    void Flush();

    std::deque<Entry> m_queue;
};

#endif

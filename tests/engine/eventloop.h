#ifndef QUORVID_TESTS_EVENTLOOP_H
#define QUORVID_TESTS_EVENTLOOP_H

// wx's console event loop, run from a test without a window: a runner's
// descriptors, its timers and what is queued with CallAfter all come
// through it, as they do through the program's own loop.

#include <functional>

// Dispatches what is ready, for `ms` milliseconds (0: once).
void PumpEvents(int ms = 0);
// Pumps until `done` holds; false when it did not within the time.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

#endif

/*
 * Pumps one shared console event loop from test code, either for a set time or until a condition
 * holds.
 */
#include "tests/engine/eventloop.h"

#include "tests/support/testsupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/time.h>

namespace
{
wxConsoleEventLoop& Loop()
{
    // Lives as long as the test program: runners register with it.
    static wxConsoleEventLoop* loop = new wxConsoleEventLoop;
    return *loop;
}
}

void PumpEvents(int ms)
{
    wxEventLoopActivator active(&Loop());
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    // The body runs before the clock is read, so a wait of 0 ms still dispatches once, without
    // blocking.
    do
    {
        Loop().DispatchTimeout(ms > 0 ? 5 : 0);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    } while (wxGetLocalTimeMillis() < end);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return PumpUntil(done, timeoutMs, [] { PumpEvents(10); });
}

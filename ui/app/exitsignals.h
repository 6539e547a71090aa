#ifndef QUORVID_EXITSIGNALS_H
#define QUORVID_EXITSIGNALS_H

// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in the terminal that started
// Quorvid, the session or terminal going away) end the program the way the
// user's Stop would: whatever runs is stopped as Stop stops it, so ffmpeg is
// interrupted and the unfinished outputs are removed; then the program's
// temporary folders (Try's samples, a join's list) go, and the program ends
// by that same signal, as its sender expects. A second signal, or a
// wind-down that takes too long, forces the end.
//
// The signals come through GLib's main context (g_unix_signal_add), which
// every event loop of the program runs, modal ones included: nothing is
// done inside a signal handler.

#include <wx/timer.h>

class ExitSignals : public wxEvtHandler
{
public:
    // What the program does for the exit.
    class Program
    {
    public:
        virtual ~Program() = default;
        // Asks whatever runs to stop as the user's Stop does; `force`: at once.
        virtual void StopForExit(bool force) = 0;
        // Whether anything asked to stop is still winding down.
        virtual bool IsWindingDown() const = 0;
        // Lets go of everything the program keeps in temporary places.
        virtual void ReleaseForExit() = 0;
    };

    // After the first signal, the wind-down is forced after this long, and
    // given up after kGiveUpMs (ffmpeg dies with the program anyway).
    static const int kForceAfterMs = 10000;
    static const int kGiveUpMs = 15000;

    explicit ExitSignals(Program& program);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

private:
    struct Watch
    {
        ExitSignals* owner;
        int signal;
        unsigned source;  // GLib's id
    };

    static int OnSignal(void* watch);
    void Received(int signal);
    void OnTick(wxTimerEvent& event);
    // Lets go of everything and ends the program by the signal received.
    [[noreturn]] void End();

    Program& m_program;
    Watch m_watches[3];
    int m_signal = 0;
    bool m_forced = false;
    wxTimer m_ticks;
    wxLongLong m_started;
};

#endif

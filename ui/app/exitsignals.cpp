#include "ui/app/exitsignals.h"

#include <wx/time.h>

#include <glib-unix.h>
#include <glib.h>

#include <signal.h>

namespace
{
// How often the wind-down is looked at.
const int kTickMs = 50;
}

ExitSignals::ExitSignals(Program& program)
    : m_program(program), m_watches{{this, SIGTERM, 0}, {this, SIGINT, 0}, {this, SIGHUP, 0}}, m_ticks(this)
{
    for (Watch& watch : m_watches)
        watch.source = g_unix_signal_add(watch.signal, reinterpret_cast<GSourceFunc>(&ExitSignals::OnSignal), &watch);
    Bind(wxEVT_TIMER, &ExitSignals::OnTick, this, m_ticks.GetId());
}

ExitSignals::~ExitSignals()
{
    for (Watch& watch : m_watches)
        if (watch.source)
            g_source_remove(watch.source);
}

int ExitSignals::OnSignal(void* data)
{
    Watch* watch = static_cast<Watch*>(data);
    watch->owner->Received(watch->signal);
    return G_SOURCE_CONTINUE;
}

void ExitSignals::Received(int signal)
{
    if (m_signal != 0)
    {
        // A second signal: no more waiting for ffmpeg to finish its files.
        m_forced = true;
        m_program.StopForExit(true);
        return;
    }
    m_signal = signal;
    m_started = wxGetLocalTimeMillis();
    m_program.StopForExit(false);
    if (!m_program.IsWindingDown())
        End();
    m_ticks.Start(kTickMs);
}

void ExitSignals::OnTick(wxTimerEvent&)
{
    const wxLongLong waited = wxGetLocalTimeMillis() - m_started;
    if (!m_program.IsWindingDown() || waited >= kGiveUpMs)
        End();
    if (!m_forced && waited >= kForceAfterMs)
    {
        m_forced = true;
        m_program.StopForExit(true);
    }
}

void ExitSignals::End()
{
    m_ticks.Stop();
    m_program.ReleaseForExit();
    // Ended by the signal itself, as whoever sent it expects: a shell
    // tells an interrupted program from one that failed.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(m_signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, m_signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(m_signal);
    _exit(128 + m_signal);
}

#include "ui/app/headlessapp.h"

#include "engine/run/headlessrun.h"

#include <wx/convauto.h>

#include <csignal>

namespace
{
HeadlessApp* g_app = nullptr;
const int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};
}  // namespace

HeadlessApp::HeadlessApp(const RunRequest& request) : m_request(request)
{
    g_app = this;
}

HeadlessApp::~HeadlessApp()
{
    g_app = nullptr;
}

bool HeadlessApp::OnInit()
{
    // The base class's OnInit is not called: the command line has been read.
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_UTF8);
    // The names the window uses, so presets and folders are the same.
    SetVendorName("Brindlecot Software");
    SetAppName("Quorvid");
    // wx calls the handler from its event loop, not inside the signal.
    for (int signal : kExitSignals)
        SetSignalHandler(signal, &HeadlessApp::OnSignal);
    m_run.reset(new HeadlessRun(m_request, [this] { OnJobEnded(); }));
    m_run->Start();
    return true;
}

int HeadlessApp::OnRun()
{
    // A job refused before its first run has ended already.
    if (!m_ended)
        MainLoop();
    const int status = m_signal ? 128 + m_signal : m_run->ExitStatus();
    m_run.reset();
    return status;
}

void HeadlessApp::OnSignal(int signal)
{
    if (g_app)
        g_app->Received(signal);
}

void HeadlessApp::Received(int signal)
{
    const bool second = m_signal != 0;
    if (!second)
        m_signal = signal;
    if (m_run && m_run->IsRunning())
        m_run->Stop(second);
}

void HeadlessApp::OnJobEnded()
{
    m_ended = true;
    ExitMainLoop();
}

int RunHeadless(int argc, wxChar** argv, const RunRequest& request)
{
    // Set before wx starts, so wx makes no application of its own (the
    // window's, which would start GTK).
    wxAppConsole::SetInstance(new HeadlessApp(request));
    int wxArgc = argc;
    return wxEntry(wxArgc, argv);
}

#ifndef QUORVID_HEADLESSAPP_H
#define QUORVID_HEADLESSAPP_H

// The program as `quorvid --run` starts it: a console application over
// wxBase, so no toolkit is initialised and no display is needed. It runs
// the one job and ends with its exit status. SIGINT, SIGTERM and SIGHUP
// stop the job as the window's Stop does (ffmpeg interrupted, unfinished
// outputs removed); a second one forces the end. Stopped by a signal, the
// program exits 128 + its number.

#include "engine/settings/runcommandline.h"

#include <wx/app.h>

#include <memory>

class HeadlessRun;

class HeadlessApp : public wxAppConsole
{
public:
    explicit HeadlessApp(const RunRequest& request);
    ~HeadlessApp() override;

    bool OnInit() override;
    int OnRun() override;

private:
    static void OnSignal(int signal);
    void Received(int signal);
    void OnJobEnded();

    RunRequest m_request;
    std::unique_ptr<HeadlessRun> m_run;
    bool m_ended = false;
    int m_signal = 0;
};

// Runs `request` as the program's whole life; returns the exit status.
int RunHeadless(int argc, wxChar** argv, const RunRequest& request);

#endif

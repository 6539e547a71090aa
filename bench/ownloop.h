#ifndef QUORVID_BENCH_OWNLOOP_H
#define QUORVID_BENCH_OWNLOOP_H

// Presses Execute and lets the program's own event loop run the job, as it
// does for a user. The harness's Press() would poll every 5 ms, sending idle
// events to every window each time and noticing a run's end only after its
// sleep: on a machine whose cores ffmpeg keeps busy that is CPU and latency
// the program itself does not spend.

#include "ui/mainwindow/mainframe.h"

#include <wx/evtloop.h>

inline void ExecuteInOwnLoop(MainFrame* frame)
{
    wxWindow* button = frame->FindWindow(wxID_OK);
    if (!button)
        return;
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(button);
    wxGUIEventLoop loop;
    // Looked at whenever the loop falls idle, so the job's end is seen
    // without a poll of our own.
    auto ended = [&](wxIdleEvent& event) {
        event.Skip();
        if (!frame->IsJobRunning())
            loop.Exit();
    };
    frame->Bind(wxEVT_IDLE, ended);
    button->ProcessWindowEvent(press);
    loop.Run();
    frame->Unbind(wxEVT_IDLE, ended);
}

#endif

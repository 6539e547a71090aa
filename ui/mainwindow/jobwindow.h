#ifndef QUORVID_JOBWINDOW_H
#define QUORVID_JOBWINDOW_H

#include <wx/string.h>

class wxWindow;

// What a running job needs of the window it runs in: a parent for its
// questions, the desktop's notifications, and the settings to grey while it
// runs. The job controller is one, for the frame; a job needs to know no more.
class JobWindow
{
public:
    virtual wxWindow* AsWindow() = 0;
    virtual void EnableSettings(bool enable) = 0;
    virtual void DoNotify(wxString message, int flags, int timeout) = 0;

protected:
    ~JobWindow() = default;
};

#endif

#ifndef QUORVID_FFMPEGRUNNER_H
#define QUORVID_FFMPEGRUNNER_H

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// What the runner reports about a run: -1 when ffmpeg could not be started,
// else its exit status as 0..255 (0 done, 255 interrupted, other failed).
enum : int
{
    kRunNotStarted = -1,
    kRunInterrupted = 255
};

// Runs one program to its end on the GUI thread, without a shell: `arguments`
// are passed as they are, the first being the program name, which is looked
// up on PATH before anything starts. Every other window of the program is
// disabled meanwhile; events keep flowing. With `showConsole` the run's
// output is shown live in a console window of its own, from which the user
// can interrupt it; otherwise the output is read and thrown away as it comes.
// The console's title is `commandLine`, or the arguments quoted for sh.
int RunProgramToEnd(const wxArrayString& arguments, bool showConsole,
                    const wxString& commandLine = wxString());

#endif

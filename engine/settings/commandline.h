#ifndef QUORVID_COMMANDLINE_H
#define QUORVID_COMMANDLINE_H

#include "engine/settings/runcommandline.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// What the program was asked to do on its command line.
struct CommandLineRequest
{
    enum class Action
    {
        Run,      // start the window with `files` as the inputs
        Headless, // run `run` without a window (--run)
        Help,     // print `text` (the usage) and exit 0
        Version,  // print `text` (the version) and exit 0
        Misused   // print `text` (what is wrong) on stderr and exit 2
    };
    Action action = Action::Run;
    wxArrayString files;
    // GTK's own options as given ("--display=:1"), for GTK to read when
    // the window starts.
    wxArrayString toolkitOptions;
    // --new-window: open a window of its own even when Quorvid runs already.
    bool newWindow = false;
    wxString text;
    RunRequest run;
};

// Exit status for a command line the program cannot understand, as
// command-line tools use it.
constexpr int kMisusedCommandLineStatus = 2;

// Reads the arguments (argv[0] is the program's name) with wx's parser:
// -h/--help, --version, GTK's own options (--display and the like) and any
// number of files; "--" ends the options, so a file whose name starts with
// "-" can follow it. With --run the whole command line is a job to run
// without a window (ParseRunCommandLine, relative names taken from the
// current folder). Writes nothing itself.
CommandLineRequest ParseCommandLine(int argc, wxChar** argv, const wxString& version);

#endif

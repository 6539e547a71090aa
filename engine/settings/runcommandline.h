#ifndef QUORVID_RUNCOMMANDLINE_H
#define QUORVID_RUNCOMMANDLINE_H

// `quorvid --run ...`: a job given whole on the command line, run without
// a window. What the options ask for, read with wx's parser.

#include "engine/job/job.h"

#include <wx/string.h>

// What to do with an output that exists already.
enum class IfExists
{
    Ask,      // ask on the terminal; without one, as Fail
    Skip,     // keep it; its input is not run
    Replace,  // write over it
    Keep,     // keep it and write a numbered name beside it
    Fail      // that file fails, saying why; the others go on
};

struct RunRequest
{
    enum class Action
    {
        Run,     // run `settings`
        Help,    // print `text` and exit 0
        Misused  // print `text` on stderr and exit 2
    };
    Action action = Action::Run;
    JobSettings settings;
    IfExists ifExists = IfExists::Fail;
    bool json = false;  // one JSON record a file instead of a line of text
    wxString text;
};

// Whether the arguments ask for a run without a window: "--run" before any "--".
bool AsksForHeadlessRun(int argc, wxChar** argv);

// Reads a `--run` command line (argv[0] is the program's name; "--run"
// itself may be anywhere among the options). Relative files and the output
// folder are taken from `cwd`; --preset names are looked up among the
// built-in presets and the user's saved ones. Writes nothing itself.
RunRequest ParseRunCommandLine(int argc, wxChar** argv, const wxString& cwd);

#endif

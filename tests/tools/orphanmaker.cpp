// Starts the command line it is given through the runner, prints the
// child's pid and waits to be killed: a test kills it and looks whether the
// child went with it.

#include "engine/run/processrunner.h"

#include <wx/init.h>

#include <unistd.h>

#include <cstdio>

namespace
{
struct Ignore : RunObserver
{
    void OnRunEnded(const RunResult&) override {}
};
}

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk() || argc < 2)
        return 2;
    wxArrayString arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(wxString::FromUTF8(argv[i]));
    Ignore observer;
    ProcessRunner runner;
    if (!runner.Start(arguments, wxString(), &observer))
        return 1;
    std::printf("%d\n", static_cast<int>(runner.GetPid()));
    std::fflush(stdout);
    for (;;)
        pause();
}

#include "engine/run/childexitpipe.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace
{
int g_childPipe[2] = {-1, -1};
struct sigaction g_previousChildAction;
std::set<ChildExitPipe::Watcher*> g_runners;
// Watched for as long as the program runs: never deleted, since wx's own
// dispatcher may be gone by the time static objects are destroyed.
wxEventLoopSource* g_childPipeSource = nullptr;

void OnChildSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (g_childPipe[1] >= 0)
    {
        const char byte = 0;
        if (write(g_childPipe[1], &byte, 1) < 0)
        {
            // The pipe is full: a wake-up is pending anyway.
        }
    }
    // Whoever handled SIGCHLD before us still hears of it.
    if (g_previousChildAction.sa_flags & SA_SIGINFO)
    {
        if (g_previousChildAction.sa_sigaction)
            g_previousChildAction.sa_sigaction(signal, info, context);
    }
    else if (g_previousChildAction.sa_handler != SIG_DFL && g_previousChildAction.sa_handler != SIG_IGN)
    {
        g_previousChildAction.sa_handler(signal);
    }
    errno = savedErrno;
}
// Wakes every runner without a pidfd when some child has changed state.
class ChildPipeHandler : public wxEventLoopSourceHandler
{
public:
    void OnReadWaiting() override
    {
        char bytes[64];
        while (read(g_childPipe[0], bytes, sizeof bytes) > 0)
        {
        }
        // A runner may end and leave the set while it is asked.
        const std::set<ChildExitPipe::Watcher*> runners = g_runners;
        for (ChildExitPipe::Watcher* runner : runners)
            if (g_runners.count(runner))
                runner->CheckChild();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};
ChildPipeHandler g_childPipeHandler;

// Our handler on SIGCHLD, put back if someone replaced it (or the program
// inherited SIGCHLD ignored and something reset it).
void InstallChildHandler()
{
    struct sigaction current;
    sigaction(SIGCHLD, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnChildSignal)
        return;
    struct sigaction action = {};
    action.sa_sigaction = OnChildSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, &g_previousChildAction);
    // Nothing to chain to when it was ignored: the default is what waitpid needs.
    if (!(g_previousChildAction.sa_flags & SA_SIGINFO) && g_previousChildAction.sa_handler == SIG_IGN)
        g_previousChildAction.sa_handler = SIG_DFL;
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
}

} // namespace

bool ChildExitPipe::Watch()
{
    if (g_childPipe[0] < 0 && pipe2(g_childPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!g_childPipeSource)
        g_childPipeSource = wxEventLoopBase::AddSourceForFD(g_childPipe[0], &g_childPipeHandler,
                                                            wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION);
    InstallChildHandler();
    return true;
}

void ChildExitPipe::Add(Watcher* watcher)
{
    g_runners.insert(watcher);
}

void ChildExitPipe::Remove(Watcher* watcher)
{
    g_runners.erase(watcher);
}

#include "engine/run/childspawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

extern char** environ;

namespace
{
// The kernel's form of struct sigaction (not glibc's).
struct KernelSigaction
{
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

// dup2 that also works when `from` is `to` already (it then only clears
// close-on-exec, which dup2 leaves set).
bool MoveFd(int from, int to)
{
    if (from == to)
        return fcntl(to, F_SETFD, 0) == 0;
    return dup2(from, to) == to;
}

} // namespace

int SpawnChild(const SpawnPlan& plan, pid_t& pid, bool& execFailed)
{
    // No handler of ours may run in the child while it shares our memory.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t parent = getpid();
    volatile int childError = 0;
    volatile bool childExecFailed = false;
    const pid_t child = vfork();
    if (child == 0)
    {
        // Straight to the kernel: a library's wrapper (a sanitizer's, say)
        // could note the change in memory the child shares with us.
        const KernelSigaction byDefault = {SIG_DFL, 0, nullptr, 0};
        for (int signal = 1; signal < NSIG; ++signal)
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, sizeof byDefault.mask);
        // Its own process group: Stop reaches the child and all it started.
        setpgid(0, 0);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        bool ok = nullFd >= 0 && MoveFd(nullFd, 0) && MoveFd(plan.outputFd, 1) && MoveFd(plan.outputFd, 2);
        if (ok && plan.progressFd >= 0)
            ok = MoveFd(plan.progressFd, plan.progressTarget);
        if (!ok)
        {
            childError = errno;
            _exit(127);
        }
        // Nothing else of ours leaks into the child.
        const unsigned firstClosed = plan.progressFd >= 0 ? unsigned(plan.progressTarget) + 1 : 3;
        if (plan.progressFd >= 0 && plan.progressTarget > 3)
            syscall(SYS_close_range, 3u, unsigned(plan.progressTarget) - 1, 0u);
        syscall(SYS_close_range, firstClosed, ~0u, 0u);
        if (plan.folder && chdir(plan.folder) != 0)
        {
            childError = errno;
            _exit(127);
        }
        const uint64_t none = 0;
        syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
        execve(plan.argv[0], plan.argv, environ);
        childError = errno;
        childExecFailed = true;
        _exit(127);
    }
    const int forkError = child < 0 ? errno : 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;
    execFailed = childExecFailed;
    if (childError != 0)
    {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        return childError;
    }
    pid = child;
    return 0;
}

void MakeChildrenWaitable()
{
    struct sigaction current;
    if (sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    const bool ignored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
    if (!ignored && !(current.sa_flags & SA_NOCLDWAIT))
        return;
    struct sigaction fixed = current;
    if (ignored)
        fixed.sa_handler = SIG_DFL;
    fixed.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &fixed, nullptr);
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

void HandToReaper(pid_t pid)
{
    std::thread([pid] {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
}

// Starts a program and reports, on one line, how many milliseconds passed
// until its first top-level window was mapped on the X server, and its
// resident memory (kB) a settle time later:
//   quorvid_bench_firstwindow SETTLE_MS PROGRAM [ARGS...]
// Mapping is watched on the root window, so a window manager's frame and a
// bare top-level window count alike.
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace
{
long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
    {
        std::perror("posix_spawnp");
        return 2;
    }
    double mappedMs = -1;
    const int fd = ConnectionNumber(display);
    while (mappedMs < 0)
    {
        while (XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root && mappedMs < 0)
                mappedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        if (mappedMs >= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            break;  // nothing mapped in ten seconds
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            std::fprintf(stderr, "the program ended before showing a window\n");
            return 1;
        }
    }
    usleep(static_cast<useconds_t>(settleMs) * 1000);
    const long rss = ResidentKb(pid);
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    if (mappedMs < 0)
    {
        std::fprintf(stderr, "no window was mapped\n");
        return 1;
    }
    std::printf("%.1f %ld\n", mappedMs, rss);
    return 0;
}

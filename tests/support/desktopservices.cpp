#include "tests/support/desktopservices.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

PrivateSystemBus::PrivateSystemBus()
{
    // The session configuration lets any connection own any name, as the
    // stand-in logind needs; the daemon prints its address, then its pid.
    const ProgramResult r =
        RunProgram({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
    std::istringstream lines(r.output);
    std::string address, pid;
    // RunProgram mixes standard error into the output, so warnings may come before the address;
    // the line right after it is taken as the pid.
    while (std::getline(lines, address) && address.rfind("unix:", 0) != 0)
    {
    }
    if (!std::getline(lines, pid) || address.empty())
        return;
    m_address = address;
    m_pid = static_cast<pid_t>(std::atoi(pid.c_str()));
    setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
}

PrivateSystemBus::~PrivateSystemBus()
{
    // With --fork the daemon is not our child, so it can be signalled but not waited for.
    if (m_pid > 0)
        kill(m_pid, SIGTERM);
}

DesktopServices::DesktopServices(const std::string& script, const std::vector<std::string>& options)
    : m_log(m_dir / "calls.log")
{
    WriteFile(m_log, "");
    std::vector<std::string> argv{"/usr/bin/python3", script, m_log};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(&arg[0]);
    // The pointers lead into argv's strings, which must stay unchanged until the spawn.
    args.push_back(nullptr);
    // On failure, -1 makes both the wait below and the destructor do nothing. The wait gives up
    // after 200 x 25 ms, five seconds, without an error, so callers check IsReady().
    if (posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        m_pid = -1;
    // Owning a name takes a few round trips on the bus.
    for (int i = 0; i < 200 && m_pid > 0 && !IsReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

DesktopServices::~DesktopServices()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Reaps the child, which is then gone before m_dir removes the log's folder.
    waitpid(m_pid, nullptr, 0);
}

bool DesktopServices::IsReady() const
{
    return ReadFile(m_log).find("ready\n") != std::string::npos;
}

std::vector<std::string> DesktopServices::Calls() const
{
    return Calls("");
}

std::vector<std::string> DesktopServices::Calls(const std::string& prefix) const
{
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(m_log));
    std::string line;
    // An empty prefix matches at position 0 of every line, which is how Calls() gets them all.
    while (std::getline(lines, line))
        if (line != "ready" && line.rfind(prefix, 0) == 0)
            calls.push_back(line);
    return calls;
}

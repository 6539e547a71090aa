/*
 * Lets dbus-monitor write to a file in a temporary folder and parses that file from the start at
 * each query, so no reader thread or pipe is needed. The constructor waits for the monitor's first
 * signals, because a notification sent earlier would be missed. The destructor stops the child
 * before it removes the file and then the folder.
 */
#include "tests/support/notificationwatch.h"

#include "tests/support/testsupport.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace
{
void SleepMs(long ms)
{
    // Splits the time, as nanoseconds must stay below one second: 1500 ms becomes 1 s and
    // 500000000 ns.
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}
}

NotificationWatch::NotificationWatch()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvid-notify-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp() fills in the X's in place, hence the writable copy. On failure m_pid stays -1 and
    // both paths empty, so IsOk() is false and the destructor has nothing to do.
    if (!mkdtemp(buffer.data()))
        return;
    m_folder = buffer.data();
    m_output = m_folder + "/monitor.txt";

    const pid_t pid = fork();
    if (pid == 0)
    {
        const int out = open(m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0)
            _exit(127);
        dup2(out, 1);
        dup2(out, 2);
        execlp("dbus-monitor", "dbus-monitor", "--session",
               "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
               static_cast<char*>(nullptr));
        // Reached only when the monitor could not be started. _exit() skips the exit handlers and
        // buffered output copied from the parent.
        _exit(127);
    }
    if (pid < 0)
        return;
    m_pid = pid;
    // The monitor says hello with the bus's name signals once it listens.
    for (int i = 0; i < 500; ++i)
    {
        // Polls for up to 500 x 10 ms, about five seconds.
        if (ReadFile(m_output).find("member=Name") != std::string::npos)
            return;
        int status;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            // waitpid() has already reaped the child, so its pid must not be signalled or waited
            // for again.
            m_pid = -1;
            return;
        }
        SleepMs(10);
    }
}

NotificationWatch::~NotificationWatch()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (!m_output.empty())
        unlink(m_output.c_str());
    if (!m_folder.empty())
        rmdir(m_folder.c_str());
}

std::vector<std::string> NotificationWatch::Messages() const
{
    // A Notify call prints its arguments one per line, indented by three
    // blanks: application, replaced id, icon, summary, body, ...
    std::vector<std::string> messages;
    std::istringstream in(ReadFile(m_output));
    std::string line;
    // Index of the next top-level argument, or -1 outside a Notify call.
    int argument = -1;
    std::string body;
    bool inBody = false;
    while (std::getline(in, line))
    {
        if (line.find("member=Notify") != std::string::npos)
        {
            argument = 0;
            continue;
        }
        if (argument < 0)
            continue;
        // Exactly three blanks: the deeper lines of arrays do not count as arguments.
        const bool topLevel = line.size() > 3 && line.compare(0, 3, "   ") == 0 && line[3] != ' ';
        // A body with line breaks goes on over several lines, and only the next argument shows
        // that it has ended. A message is therefore listed once the line after it is in the file.
        if (inBody && !topLevel)
        {
            body += "\n" + line;
            continue;
        }
        if (inBody)
        {
            // The body ended on the line before, with its closing quote.
            if (!body.empty() && body.back() == '"')
                body.pop_back();
            messages.push_back(body);
            inBody = false;
            argument = -1;
            continue;
        }
        if (!topLevel)
            continue;
        // Counting from 0, the summary is 3 and the body 4. The line for "Done" leaves Done" here,
        // and the last quote goes when the body ends.
        if (argument == 4)
        {
            const std::string prefix = "   string \"";
            body = line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
            inBody = true;
        }
        ++argument;
    }
    return messages;
}

bool NotificationWatch::Seen(const std::string& message) const
{
    const std::vector<std::string> messages = Messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

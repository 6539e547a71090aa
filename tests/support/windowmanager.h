#ifndef QUORVID_WINDOWMANAGER_H
#define QUORVID_WINDOWMANAGER_H

// A window manager decides who gets the focus; without one nobody does, so
// a test about the focus runs one (openbox) on the test's own X server for
// as long as this object lives.

#include <wx/utils.h>

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

class WindowManager
{
public:
    WindowManager()
    {
        if (access("/usr/bin/openbox", X_OK) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            if (!freopen("/dev/null", "w", stderr))
                _exit(127);
            execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        wxMilliSleep(700);
    }
    ~WindowManager()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

#endif

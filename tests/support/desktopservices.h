#ifndef QUORVID_DESKTOPSERVICES_H
#define QUORVID_DESKTOPSERVICES_H

// The desktop services a job asks to keep the computer awake, and to
// suspend or power off, as stand-ins that record every call
// (tests/support/desktop-services.py); and a private "system" bus for the
// stand-in logind.

#include "tests/support/testsupport.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A message bus of the test's own, made the process's system bus
// (DBUS_SYSTEM_BUS_ADDRESS) for as long as it lives: nothing reaches the
// machine's real logind. GLib keeps its system-bus connection for the life
// of the process, so one serves a whole test binary.
class PrivateSystemBus
{
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    bool IsOk() const { return !m_address.empty(); }
    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    pid_t m_pid = -1;
};

// The stand-in services, started with `options` of desktop-services.py
// ("--portal", "--session-manager", "--logind", address, ...), running
// until the object goes away.
class DesktopServices
{
public:
    DesktopServices(const std::string& script, const std::vector<std::string>& options);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // True once every service owns its name on its bus.
    bool IsReady() const;
    // Each call so far, its fields joined by tabs ("portal\tInhibit\t...").
    std::vector<std::string> Calls() const;
    // The calls whose line starts with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const;

private:
    TempDir m_dir;
    std::string m_log;
    pid_t m_pid = -1;
};

#endif

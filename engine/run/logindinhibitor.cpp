/*
 * Takes a logind lock in one blocking D-Bus call from the constructor and holds it as a descriptor
 * until the destructor closes it; a failed call leaves -1, meaning nothing is held.
 */
#include "engine/run/logindinhibitor.h"

#include "engine/run/keepawake.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

namespace
{
// The lock's descriptor, or -1 when logind is absent or refused.
int AskLogind(const char* reason)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus)
    {
        g_error_free(error);
        return -1;
    }
    GUnixFDList* fds = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        g_variant_new("(ssss)", kLogindInhibitWhat, "Quorvid", reason, "block"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, LogindInhibitor::kCallTimeoutMs, nullptr, &fds, nullptr, &error);
    int fd = -1;
    if (reply)
    {
        // The reply carries an index into the descriptor list, not a descriptor.
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        // A duplicate, closed on exec: ffmpeg must not keep it open.
        if (fds)
            fd = g_unix_fd_list_get(fds, index, nullptr);
        g_variant_unref(reply);
    }
    if (error)
        g_error_free(error);
    // Unreferencing the list closes its own descriptors; the duplicate in fd keeps the lock.
    if (fds)
        g_object_unref(fds);
    g_object_unref(bus);
    return fd;
}
}  // namespace

// The converted string lives until the call returns, long enough for the synchronous request.
LogindInhibitor::LogindInhibitor(const wxString& reason) : m_fd(AskLogind(reason.utf8_str()))
{
}

LogindInhibitor::~LogindInhibitor()
{
    if (m_fd >= 0)
        close(m_fd);
}

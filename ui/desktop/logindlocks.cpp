/*
 * Takes inhibitor locks from logind through a chain of asynchronous calls and keeps each one as an
 * open file descriptor. Start() asks for the bus; OnBus() goes on either to Confirm() and OnList()
 * or straight to Inhibit(), and OnInhibit() stores what comes back. m_pending counts the answers
 * still due, and Done() deletes the object once Release() has been called and that count is zero.
 * Nothing may touch the object after a call to Done().
 */
#include "ui/desktop/logindlocks.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

#include <cstring>

namespace
{
const int kCallTimeoutMs = 25000;
const char* const kLogindName = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kManager = "org.freedesktop.login1.Manager";

// A request's call, with which of the two descriptors it fills.
struct InhibitCall
{
    LogindLocks* locks;
    // 0 for sleep:idle, 1 for shutdown.
    int slot;
};
}

LogindLocks* LogindLocks::Start(const std::string& reason, Take take)
{
    auto* locks = new LogindLocks(reason, take);
    // Counted before the call, so a Release() that comes before the bus answers leaves the object
    // alive for OnBus().
    ++locks->m_pending;
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, &LogindLocks::OnBus, locks);
    return locks;
}

LogindLocks::~LogindLocks()
{
    for (int& fd : m_fds)
        if (fd >= 0)
            close(fd);
    if (m_connection)
        g_object_unref(m_connection);
}

// To be called once: the object may be deleted before this returns, so the caller's pointer is
// finished with.
void LogindLocks::Release()
{
    m_released = true;
    // logind sees each lock go when its descriptor closes.
    for (int& fd : m_fds)
        if (fd >= 0)
            close(fd);
    // Marked empty so that the destructor does not close the same numbers again.
    m_fds[0] = m_fds[1] = -1;
    Done();
}

void LogindLocks::Done()
{
    if (m_released && m_pending == 0)
        delete this;
}

void LogindLocks::OnBus(GObject*, GAsyncResult* result, void* self)
{
    auto* locks = static_cast<LogindLocks*>(self);
    --locks->m_pending;
    GError* error = nullptr;
    locks->m_connection = g_bus_get_finish(result, &error);
    if (error)
        g_error_free(error);
    // Without a bus the object stays, holding nothing, until Release(); if that has already come,
    // Done() deletes it here.
    if (!locks->m_connection || locks->m_released)
    {
        locks->Done();
        return;
    }
    if (locks->m_take == Take::ConfirmElseAll)
        locks->Confirm();
    else
        locks->Inhibit("shutdown", "delay");
}

void LogindLocks::Confirm()
{
    ++m_pending;
    g_dbus_connection_call(m_connection, kLogindName, kLogindPath, kManager, "ListInhibitors", nullptr,
                           G_VARIANT_TYPE("(a(ssssuu))"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           &LogindLocks::OnList, this);
}

void LogindLocks::OnList(GObject* source, GAsyncResult* result, void* self)
{
    auto* locks = static_cast<LogindLocks*>(self);
    --locks->m_pending;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error)
        g_error_free(error);
    // Stays false when the call failed, so both locks are taken then as well.
    bool held = false;
    if (reply)
    {
        GVariantIter* entries = nullptr;
        g_variant_get(reply, "(a(ssssuu))", &entries);
        const char *what, *who, *why, *mode;
        guint32 uid, pid;
        // Reason and kind must both match: with our reason, "sleep:idle" counts and "shutdown"
        // does not. The & in the format borrows the strings from the reply, so they are not freed
        // here.
        while (g_variant_iter_loop(entries, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid))
            held |= locks->m_reason == why && std::strstr(what, "sleep") != nullptr;
        g_variant_iter_free(entries);
        g_variant_unref(reply);
    }
    if (!held && !locks->m_released)
    {
        // The portal said yes, yet nothing holds the machine awake: some
        // desktops answer so and let it suspend in the middle of a job.
        locks->Inhibit("sleep:idle", "block");
        locks->Inhibit("shutdown", "delay");
    }
    locks->Done();
}

void LogindLocks::Inhibit(const char* what, const char* mode)
{
    ++m_pending;
    // Each call knows its slot beforehand, so the two answers may come in either order.
    const int slot = std::strcmp(what, "shutdown") == 0 ? 1 : 0;
    g_dbus_connection_call_with_unix_fd_list(
        m_connection, kLogindName, kLogindPath, kManager, "Inhibit",
        g_variant_new("(ssss)", what, "Quorvid", m_reason.c_str(), mode), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr,
        &LogindLocks::OnInhibit, new InhibitCall{this, slot});
}

void LogindLocks::OnInhibit(GObject* source, GAsyncResult* result, void* data)
{
    // Copied and freed at once, so no path below has to think of it.
    const InhibitCall call = *static_cast<InhibitCall*>(data);
    delete static_cast<InhibitCall*>(data);
    LogindLocks* locks = call.locks;
    --locks->m_pending;
    GError* error = nullptr;
    GUnixFDList* fds = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds,
                                                                      result, &error);
    if (error)
        g_error_free(error);
    if (reply)
    {
        // The reply holds an index into the descriptor list that came with it, not a descriptor.
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        // A duplicate, closed on exec: ffmpeg must not keep it open.
        const int fd = fds ? g_unix_fd_list_get(fds, index, nullptr) : -1;
        if (locks->m_released && fd >= 0)
            close(fd);  // the job ended while logind was answering
        else
            locks->m_fds[call.slot] = fd;
        g_variant_unref(reply);
    }
    if (fds)
        g_object_unref(fds);
    locks->Done();
}

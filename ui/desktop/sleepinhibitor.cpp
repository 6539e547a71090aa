#include "ui/desktop/sleepinhibitor.h"

#include "engine/run/keepawake.h"
#include "ui/desktop/logindlocks.h"

#include <wx/window.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <unistd.h>

#include <string>

namespace
{
const int kCallTimeoutMs = 25000;

const char* const kPortalName = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSessionManagerName = "org.gnome.SessionManager";
const char* const kSessionManagerPath = "/org/gnome/SessionManager";
const char* const kLogindName = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";

// The X window id of the window's frame; 0 where there is none (Wayland).
guint32 X11WindowId(wxWindow* window)
{
#ifdef GDK_WINDOWING_X11
    if (!window)
        return 0;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        return static_cast<guint32>(gdk_x11_window_get_xid(gdkWindow));
#else
    (void)window;
#endif
    return 0;
}

// The answer to letting go, only taken: the call holds the connection until
// it comes, so the message is not lost with the last reference to it.
void OnLetGo(GObject* source, GAsyncResult* result, void*)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
        g_variant_unref(reply);
    if (error)
        g_error_free(error);
}
}

// One request to stay awake, from the first call to the release. It owns
// itself: the inhibitor hands it over when it goes, and the request frees
// itself once nothing of it is on its way any more.
struct SleepInhibitor::Request
{
    InhibitService service = FirstInhibitService();
    std::string reason;
    guint32 xid = 0;
    bool released = false;  // the inhibitor has gone: let go of whatever comes
    bool pending = false;   // a call (or a bus lookup) is on its way
    GDBusConnection* connection = nullptr;
    // What holds the desktop off, by service.
    std::string portalHandle;
    guint32 cookie = 0;
    int fd = -1;
    // logind's locks beside the service's: the session's end delayed, and
    // after the portal's yes, sleep too unless logind shows it held.
    LogindLocks* locks = nullptr;

    void Try();
    void Next();
    void Held();
    void LetGo();
    static void OnBus(GObject* source, GAsyncResult* result, void* self);
    static void OnReply(GObject* source, GAsyncResult* result, void* self);
};

void SleepInhibitor::Request::Try()
{
    if (service == InhibitService::Exhausted)
    {
        // No service to ask: the job runs as it would anyway.
        if (released)
            delete this;
        return;
    }
    pending = true;
    const GBusType bus = service == InhibitService::Logind ? G_BUS_TYPE_SYSTEM : G_BUS_TYPE_SESSION;
    g_bus_get(bus, nullptr, &Request::OnBus, this);
}

void SleepInhibitor::Request::Next()
{
    if (connection)
        g_object_unref(connection);
    connection = nullptr;
    service = NextInhibitService(service);
    if (released)
    {
        // Nobody wants it any more: ask no one else.
        service = InhibitService::Exhausted;
    }
    Try();
}

void SleepInhibitor::Request::OnBus(GObject*, GAsyncResult* result, void* self)
{
    Request* request = static_cast<Request*>(self);
    request->pending = false;
    GError* error = nullptr;
    request->connection = g_bus_get_finish(result, &error);
    if (error)
        g_error_free(error);
    if (!request->connection || request->released)
    {
        request->Next();
        return;
    }
    request->pending = true;
    const char* reason = request->reason.c_str();
    switch (request->service)
    {
    case InhibitService::Portal:
    {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason));
        char window[32] = "";
        if (request->xid != 0)
            g_snprintf(window, sizeof window, "x11:%x", request->xid);
        g_dbus_connection_call(request->connection, kPortalName, kPortalPath, "org.freedesktop.portal.Inhibit",
                               "Inhibit", g_variant_new("(sua{sv})", window, kInhibitLogoutSuspendAndIdle, &options),
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                               &Request::OnReply, request);
        break;
    }
    case InhibitService::SessionManager:
        g_dbus_connection_call(request->connection, kSessionManagerName, kSessionManagerPath,
                               "org.gnome.SessionManager", "Inhibit",
                               g_variant_new("(susu)", "quorvid", request->xid, reason, kInhibitLogoutSuspendAndIdle),
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                               &Request::OnReply, request);
        break;
    case InhibitService::Logind:
        g_dbus_connection_call_with_unix_fd_list(
            request->connection, kLogindName, kLogindPath, "org.freedesktop.login1.Manager", "Inhibit",
            g_variant_new("(ssss)", kLogindInhibitWhat, "Quorvid", reason, "block"), G_VARIANT_TYPE("(h)"),
            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr, &Request::OnReply, request);
        break;
    case InhibitService::Exhausted:
        request->pending = false;
        break;
    }
}

void SleepInhibitor::Request::OnReply(GObject* source, GAsyncResult* result, void* self)
{
    Request* request = static_cast<Request*>(self);
    request->pending = false;
    GError* error = nullptr;
    GUnixFDList* fds = nullptr;
    GVariant* reply = request->service == InhibitService::Logind
                          ? g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds,
                                                                            result, &error)
                          : g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error)
        g_error_free(error);
    bool held = false;
    if (reply)
    {
        switch (request->service)
        {
        case InhibitService::Portal:
        {
            const char* handle = nullptr;
            g_variant_get(reply, "(&o)", &handle);
            request->portalHandle = handle;
            held = true;
            break;
        }
        case InhibitService::SessionManager:
            g_variant_get(reply, "(u)", &request->cookie);
            held = true;
            break;
        case InhibitService::Logind:
        {
            gint32 index = -1;
            g_variant_get(reply, "(h)", &index);
            // A duplicate, closed on exec: ffmpeg must not keep it open.
            if (fds)
                request->fd = g_unix_fd_list_get(fds, index, nullptr);
            held = request->fd >= 0;
            break;
        }
        case InhibitService::Exhausted:
            break;
        }
        g_variant_unref(reply);
    }
    if (fds)
        g_object_unref(fds);
    if (!held)
    {
        request->Next();
        return;
    }
    request->Held();
}

void SleepInhibitor::Request::Held()
{
    if (service == InhibitService::Portal)
        locks = LogindLocks::Start(reason, LogindLocks::Take::ConfirmElseAll);
    else if (service == InhibitService::Logind)
        locks = LogindLocks::Start(reason, LogindLocks::Take::ShutdownOnly);
    if (released)
    {
        // The job ended while the desktop was answering.
        LetGo();
        delete this;
    }
}

void SleepInhibitor::Request::LetGo()
{
    // Sent without waiting for the answer; the service also lets go by
    // itself when our connection to the bus closes.
    switch (service)
    {
    case InhibitService::Portal:
        if (connection && !portalHandle.empty())
            g_dbus_connection_call(connection, kPortalName, portalHandle.c_str(), "org.freedesktop.portal.Request",
                                   "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                   &OnLetGo, nullptr);
        break;
    case InhibitService::SessionManager:
        if (connection)
            g_dbus_connection_call(connection, kSessionManagerName, kSessionManagerPath, "org.gnome.SessionManager",
                                   "Uninhibit", g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                   kCallTimeoutMs, nullptr, &OnLetGo, nullptr);
        break;
    case InhibitService::Logind:
        if (fd >= 0)
            close(fd);
        fd = -1;
        break;
    case InhibitService::Exhausted:
        break;
    }
    if (locks)
        locks->Release();
    locks = nullptr;
    if (connection)
        g_object_unref(connection);
    connection = nullptr;
}

SleepInhibitor::SleepInhibitor(wxWindow* window, const wxString& reason) : m_request(new Request)
{
    m_request->reason = reason.utf8_string();
    m_request->xid = X11WindowId(window);
    m_request->Try();
}

SleepInhibitor::~SleepInhibitor()
{
    m_request->released = true;
    if (m_request->pending)
        return;  // the answer on its way lets go and frees it
    m_request->LetGo();
    delete m_request;
}

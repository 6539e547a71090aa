#include "ui/desktop/foldershower.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <gio/gio.h>

#include <memory>

namespace
{
// One request on its way: the bus first, then the file manager's answer.
struct Request
{
    GCancellable* cancellable;
    wxString path;
    ~Request() { g_object_unref(cancellable); }
};

void OpenFolder(const wxString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    if (!wxLaunchDefaultApplication(folder))
        wxLogError(_("No program to open this folder:\n%s"), folder);
}

// Ends the request: the file manager showed the file, or else (unless the
// shower has gone) the folder opens the other way.
void Finish(std::unique_ptr<Request> request, bool shown, GError* error)
{
    g_clear_error(&error);
    if (!shown && !g_cancellable_is_cancelled(request->cancellable))
        OpenFolder(request->path);
}

void OnReply(GObject* source, GAsyncResult* result, void* data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
        g_variant_unref(reply);
    Finish(std::move(request), reply != nullptr, error);
}

void OnBus(GObject*, GAsyncResult* result, void* data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    gchar* uri = bus && !g_cancellable_is_cancelled(request->cancellable)
                     ? g_filename_to_uri(request->path.fn_str(), nullptr, nullptr)
                     : nullptr;
    if (!uri)
    {
        if (bus)
            g_object_unref(bus);
        Finish(std::move(request), false, error);
        return;
    }
    const gchar* uris[] = {uri, nullptr};
    GCancellable* cancellable = request->cancellable;
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, FolderShower::kReplyTimeoutMs, cancellable, &OnReply,
                           request.release());
    g_free(uri);
    g_object_unref(bus);
}
}

FolderShower::FolderShower() : m_cancellable(g_cancellable_new())
{
}

FolderShower::~FolderShower()
{
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
}

void FolderShower::Show(const wxString& path)
{
    // Each request holds the cancellable too: its answer may come after
    // this object has gone.
    Request* request = new Request{G_CANCELLABLE(g_object_ref(m_cancellable)), path};
    // Without the cancellable: cancelling a g_bus_get spoils GLib's shared
    // connection for every later caller. The answer checks it instead.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &OnBus, request);
}

/*
 * Lets one process pass its files over the session bus to another that already shows the window.
 * HandToRunningWindow is the sending side: it packs the files as URIs and makes a blocking Open
 * call, or Activate when there are none. WindowService is the receiving side: it exports an
 * object, claims the bus name, and turns incoming calls back into paths for its two handlers. Both
 * sides rely on the same bus name, object path and interface, so these have to change together.
 */
#include "ui/desktop/windowservice.h"

#include <wx/strconv.h>

#include <gio/gio.h>

#include <cstdlib>
#include <string>

const char* const kWindowBusName = "com.brindlecot.Quorvid";
// The bus name with its dots turned into slashes and one put in front, as
// org.freedesktop.Application expects; a change to one needs the same change to the other.
const char* const kWindowObjectPath = "/com/brindlecot/Quorvid";

namespace
{
const char* const kInterface = "org.freedesktop.Application";
// The sender blocks for this long at most on its call, so a window that hangs delays it by one
// second.
const int kHandOverTimeoutMs = 1000;

// GLib checks incoming calls against this description and rejects unknown methods and wrong
// argument types before OnCall runs. The formats unpacked there and built in OpenArguments must
// match it.
const char* const kIntrospection =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "<method name='Open'><arg type='as' name='uris' direction='in'/>"
    "<arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "<method name='ActivateAction'><arg type='s' name='action_name' direction='in'/>"
    "<arg type='av' name='parameter' direction='in'/>"
    "<arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";

// File names go through wxConvFileName here and again in OnCall, so both directions use the file
// system's encoding.
std::string Bytes(const wxString& name)
{
    const wxScopedCharBuffer bytes = name.mb_str(*wxConvFileName);
    return std::string(bytes.data(), bytes.length());
}

// Only a bus that is there: GLib would otherwise start one for an X display.
bool HasSessionBus()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without the variable, the bus is looked for at its usual socket: a runtime folder of
    // /run/user/1000 gives /run/user/1000/bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

// Builds the arguments of Open: the URIs, then the platform data. The result is a floating
// reference, which the D-Bus call takes over.
GVariant* OpenArguments(const wxArrayString& files, const wxString& workingFolder)
{
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    const std::string folder = Bytes(workingFolder);
    for (const wxString& file : files)
    {
        std::string path = Bytes(file);
        if (path.empty() || path[0] != '/')
            path = folder + "/" + path;
        // A path that cannot be written as a URI is left out; the others still go.
        if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr))
        {
            g_variant_builder_add(&uris, "s", uri);
            g_free(uri);
        }
    }
    GVariantBuilder platform;
    g_variant_builder_init(&platform, G_VARIANT_TYPE("a{sv}"));
    // Lets the desktop raise the running window for this request.
    for (const char* token : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* value = std::getenv(token))
            g_variant_builder_add(&platform, "{sv}",
                                  std::string(token) == "XDG_ACTIVATION_TOKEN" ? "activation-token"
                                                                                : "desktop-startup-id",
                                  g_variant_new_string(value));
    return g_variant_new("(asa{sv})", &uris, &platform);
}
}  // namespace

// Returns true only when a running window has replied. No bus, no owner of the name, an error or a
// timeout all give false. The flag against auto-start keeps the bus from launching the program
// just to answer.
bool HandToRunningWindow(const wxArrayString& files, const wxString& workingFolder)
{
    if (!HasSessionBus())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    GError* error = nullptr;
    GVariant* reply =
        files.empty()
            ? g_dbus_connection_call_sync(bus, kWindowBusName, kWindowObjectPath, kInterface, "Activate",
                                          g_variant_new_parsed("(@a{sv} {},)"), nullptr,
                                          G_DBUS_CALL_FLAGS_NO_AUTO_START, kHandOverTimeoutMs, nullptr, &error)
            : g_dbus_connection_call_sync(bus, kWindowBusName, kWindowObjectPath, kInterface, "Open",
                                          OpenArguments(files, workingFolder), nullptr,
                                          G_DBUS_CALL_FLAGS_NO_AUTO_START, kHandOverTimeoutMs, nullptr, &error);
    if (error)
        g_error_free(error);
    const bool taken = reply != nullptr;
    if (reply)
        g_variant_unref(reply);
    g_object_unref(bus);
    return taken;
}

// The state GLib's callbacks reach through a raw pointer. It has to stay in place until the name
// is given up and the object unregistered.
struct WindowService::Callbacks
{
    OpenHandler open;
    ActivateHandler activate;
    GDBusNodeInfo* node = nullptr;
    GDBusConnection* connection = nullptr;
    unsigned registration = 0;

    // The handlers run inside this call and the reply goes out after them. They should return
    // quickly, since HandToRunningWindow waits only kHandOverTimeoutMs for that reply.
    static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, void* self);
    static void OnBus(GDBusConnection* connection, const char*, void* self);
};

void WindowService::Callbacks::OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, void* self)
{
    Callbacks* callbacks = static_cast<Callbacks*>(self);
    if (g_strcmp0(method, "Open") == 0)
    {
        wxArrayString files;
        GVariantIter* uris = nullptr;
        g_variant_get(parameters, "(as@a{sv})", &uris, nullptr);
        const char* uri = nullptr;
        // "&s" borrows each string from `parameters`, so only the iterator and the converted path
        // need freeing.
        while (g_variant_iter_next(uris, "&s", &uri))
        {
            // URIs that name no local file, such as http ones, are skipped, so `open` can receive
            // fewer files than were sent, or none.
            if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr))
            {
                files.push_back(wxString(path, *wxConvFileName));
                g_free(path);
            }
        }
        g_variant_iter_free(uris);
        callbacks->open(files);
    }
    else
    {
        // Activate and ActivateAction both end up here; the action's name is not read.
        callbacks->activate();
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void WindowService::Callbacks::OnBus(GDBusConnection* connection, const char*, void* self)
{
    Callbacks* callbacks = static_cast<Callbacks*>(self);
    static const GDBusInterfaceVTable vtable = {&Callbacks::OnCall, nullptr, nullptr, {nullptr}};
    // Kept so that the destructor can unregister the object on the same connection.
    callbacks->connection = G_DBUS_CONNECTION(g_object_ref(connection));
    // The result is 0 if registering fails, which the destructor takes as nothing to undo.
    // interfaces[0] is the single interface in kIntrospection.
    callbacks->registration = g_dbus_connection_register_object(
        connection, kWindowObjectPath, callbacks->node->interfaces[0], &vtable, callbacks, nullptr, nullptr);
}

WindowService::WindowService(OpenHandler open, ActivateHandler activate) : m_callbacks(new Callbacks)
{
    m_callbacks->open = std::move(open);
    m_callbacks->activate = std::move(activate);
    m_callbacks->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    if (!HasSessionBus())
        return;
    // The object is there before the name is: a caller that sees the name finds it.
    m_owner = g_bus_own_name(G_BUS_TYPE_SESSION, kWindowBusName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                             &Callbacks::OnBus, nullptr, nullptr, m_callbacks, nullptr);
}

WindowService::~WindowService()
{
    // Gives up the name first, so that new callers stop finding the window, then removes the
    // object. Both come before the delete, because GLib holds m_callbacks as user data for each.
    if (m_owner)
        g_bus_unown_name(m_owner);
    if (m_callbacks->registration)
        g_dbus_connection_unregister_object(m_callbacks->connection, m_callbacks->registration);
    if (m_callbacks->connection)
        g_object_unref(m_callbacks->connection);
    g_dbus_node_info_unref(m_callbacks->node);
    delete m_callbacks;
}

/*
 * Keeps the state last asked for apart from the state last sent, and emits a signal when the two
 * differ. Show() and Clear() set the wanted state and call Send(), which does nothing until
 * OnBus() has stored the connection. OnBus() then calls Send() itself, so of several early
 * requests only the latest goes out.
 */
#include "ui/desktop/dockprogress.h"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>

DockProgress::DockProgress(const std::string& desktopEntry)
    : m_appUri("application://" + desktopEntry), m_cancellable(g_cancellable_new())
{
    // Any object path of ours will do; the application's URI says whose it is.
    m_path = "/com/canonical/unity/launcherentry/" + std::to_string(g_str_hash(m_appUri.c_str()));
    g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, &DockProgress::OnBus, this);
}

DockProgress::~DockProgress()
{
    // Comes first, as Send() needs the connection released below.
    Clear();
    // If the bus has not answered yet, OnBus() still runs later and finds the cancelled error.
    g_cancellable_cancel(m_cancellable);
    if (m_connection)
    {
        // Sent before the connection may close with the program.
        g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    g_object_unref(m_cancellable);
}

void DockProgress::Show(double fraction, int filesLeft)
{
    // A fraction of 0.378 becomes floor(37.8) = 37 per cent, is kept as 370 permille and sent as
    // 0.37.
    State wanted;
    wanted.visible = true;
    // Whole per cent: a long batch's many small steps are not each a signal.
    wanted.permille = 10 * static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
    wanted.left = std::max(0, filesLeft);
    m_wanted = wanted;
    Send();
}

void DockProgress::Clear()
{
    m_wanted = State();
    Send();
}

void DockProgress::OnBus(GObject*, GAsyncResult* result, void* self)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    // The object may be deleted by now, so self is not touched on this path.
    if (cancelled)
    {
        if (connection)
            g_object_unref(connection);
        return;
    }
    auto* dock = static_cast<DockProgress*>(self);
    dock->m_connection = connection;
    dock->Send();
}

void DockProgress::Send()
{
    // A first state that is hidden is not sent either: a dock that was told nothing has nothing to
    // clear.
    if (!m_connection || (m_anySent && m_wanted == m_sent) || (!m_anySent && !m_wanted.visible))
        return;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(m_wanted.permille / 1000.0));
    g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(m_wanted.visible));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(m_wanted.left));
    g_variant_builder_add(&properties, "{sv}", "count-visible",
                          g_variant_new_boolean(m_wanted.visible && m_wanted.left > 0));
    // g_variant_new ends the builder and the emit call takes the floating result, so neither is
    // freed here.
    g_dbus_connection_emit_signal(m_connection, nullptr, m_path.c_str(), "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", m_appUri.c_str(), &properties), nullptr);
    m_sent = m_wanted;
    m_anySent = true;
}

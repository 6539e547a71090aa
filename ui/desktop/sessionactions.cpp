/*
 * Runs two chains of GLib callbacks against logind. A capability query looks up the system bus,
 * asks CanSuspend and then CanPowerOff, carrying one heap-allocated Query along; an action looks
 * up the bus and makes a single call, carrying an Action. The callback that ends a chain frees its
 * record. Each record holds its own reference to the cancellable of the SessionActions that
 * started it, so a callback that runs after that object has gone can still see the cancellation
 * and clean up without calling the caller's function.
 */
#include "ui/desktop/sessionactions.h"

#include <gio/gio.h>

#include <memory>

namespace
{
const int kQueryTimeoutMs = 10000;
// An interactive call waits while the user answers the password prompt.
const int kActionTimeoutMs = G_MAXINT;

const char* const kLogindName = "org.freedesktop.login1";
const char* const kLogindPath = "/org/freedesktop/login1";
const char* const kLogindManager = "org.freedesktop.login1.Manager";

// A question on its way: the bus first, then each method in turn.
struct Query
{
    GCancellable* cancellable;
    // Set by OnQueryBus and shared by both calls; OnCanPowerOff gives the reference back.
    GDBusConnection* connection = nullptr;
    std::function<void(bool, bool, bool)> answer;
    bool answered = false;  // logind replied to a call
    bool canSuspend = false;
    bool canPowerOff = false;
};

// A suspend or power-off request on its way. Success is silent: `refused` runs only on an error.
struct Action
{
    GCancellable* cancellable;
    const char* method;
    std::function<void(const wxString&)> refused;
};

// g_error_matches is false for a null error, so a call that succeeded counts as not cancelled.
bool Cancelled(const GError* error)
{
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// logind's answer to a Can... method: "yes", "no", "challenge", "na".
bool PermitsFrom(GVariant* reply)
{
    // A failed call has no reply and counts as a no.
    if (!reply)
        return false;
    const char* answer = nullptr;
    g_variant_get(reply, "(&s)", &answer);
    // `answer` points into the reply, so it has to be judged before the reply is released.
    const bool permits = LogindPermits(wxString::FromUTF8(answer));
    g_variant_unref(reply);
    return permits;
}

// The query travels as user data, so `done` must pass it on or free it. Asking for the type "(s)"
// turns a reply of another shape into an error, which lets PermitsFrom unpack without checking.
void AskCan(Query* query, const char* method, GAsyncReadyCallback done)
{
    g_dbus_connection_call(query->connection, kLogindName, kLogindPath, kLogindManager, method, nullptr,
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kQueryTimeoutMs, query->cancellable,
                           done, query);
}

void OnCanPowerOff(GObject* source, GAsyncResult* result, void* data)
{
    std::unique_ptr<Query> query(static_cast<Query*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // Worked out before the error is freed below.
    const bool cancelled = Cancelled(error);
    if (error)
        g_error_free(error);
    // One reply is enough: if CanSuspend failed and CanPowerOff replies, false || true reports
    // logind as answering, with canSuspend still false.
    query->answered = query->answered || reply != nullptr;
    query->canPowerOff = PermitsFrom(reply);
    g_object_unref(query->connection);
    g_object_unref(query->cancellable);
    if (!cancelled)
        query->answer(query->answered, query->canSuspend, query->canPowerOff);
}

// A failure here does not end the chain. After a cancellation the next call fails on the same
// cancellable, and OnCanPowerOff then frees the query.
void OnCanSuspend(GObject* source, GAsyncResult* result, void* data)
{
    Query* query = static_cast<Query*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error)
        g_error_free(error);
    query->answered = reply != nullptr;
    query->canSuspend = PermitsFrom(reply);
    AskCan(query, "CanPowerOff", &OnCanPowerOff);
}

void OnQueryBus(GObject*, GAsyncResult* result, void* data)
{
    Query* query = static_cast<Query*>(data);
    GError* error = nullptr;
    query->connection = g_bus_get_finish(result, &error);
    // The bus lookup ran without the cancellable, so its error would not show a cancellation.
    const bool cancelled = g_cancellable_is_cancelled(query->cancellable);
    if (error)
        g_error_free(error);
    if (!query->connection || cancelled)
    {
        if (query->connection)
            g_object_unref(query->connection);
        // No system bus: nothing beyond quitting is offered.
        if (!cancelled)
            query->answer(false, false, false);
        // No call has been started, so no later callback will free the query.
        g_object_unref(query->cancellable);
        delete query;
        return;
    }
    AskCan(query, "CanSuspend", &OnCanSuspend);
}

void Refuse(Action* action, GError* error)
{
    if (!Cancelled(error))
        action->refused(wxString::FromUTF8(error->message));
}

// Ends the action chain; the unique_ptr frees the record after `refused` has run.
void OnActionReply(GObject* source, GAsyncResult* result, void* data)
{
    std::unique_ptr<Action> action(static_cast<Action*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
        g_variant_unref(reply);
    if (error)
    {
        // The message names the D-Bus error too ("GDBus.Error:org.freedesktop.
        // DBus.Error.AccessDenied: ..."): keep it, it tells an administrator why.
        Refuse(action.get(), error);
        g_error_free(error);
    }
    g_object_unref(action->cancellable);
}

void OnActionBus(GObject*, GAsyncResult* result, void* data)
{
    Action* action = static_cast<Action*>(data);
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    if (!connection || g_cancellable_is_cancelled(action->cancellable))
    {
        // With a connection in hand this branch means cancelled, so nobody is told; without one,
        // the lookup's own error is reported.
        if (connection)
            g_object_unref(connection);
        else if (!g_cancellable_is_cancelled(action->cancellable))
            Refuse(action, error);
        if (error)
            g_error_free(error);
        g_object_unref(action->cancellable);
        delete action;
        return;
    }
    // Interactive: the desktop may ask for a password before it acts.
    g_dbus_connection_call(connection, kLogindName, kLogindPath, kLogindManager, action->method,
                           g_variant_new("(b)", TRUE), nullptr, G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION,
                           kActionTimeoutMs, action->cancellable, &OnActionReply, action);
    // The call in progress keeps its own reference to the connection.
    g_object_unref(connection);
}
}

SessionActions::SessionActions() : m_cancellable(g_cancellable_new())
{
}

SessionActions::~SessionActions()
{
    // Chains under way hold their own references to the cancellable, so dropping this one
    // afterwards leaves it valid for them.
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
}

void SessionActions::QueryCapabilities(std::function<void(bool logindAnswered, bool canSuspend, bool canPowerOff)> answer)
{
    Query* query = new Query{G_CANCELLABLE(g_object_ref(m_cancellable)), nullptr, {}, false, false};
    query->answer = std::move(answer);
    // Without the cancellable: cancelling a g_bus_get spoils GLib's shared
    // connection for every later caller. The answer checks it instead.
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, &OnQueryBus, query);
}

void SessionActions::Perform(WhenDoneAction action, std::function<void(const wxString& error)> refused)
{
    const char* method = action == WhenDoneAction::Suspend    ? "Suspend"
                         : action == WhenDoneAction::PowerOff ? "PowerOff"
                                                              : nullptr;
    // Any other action needs nothing from logind; `refused` is not called.
    if (!method)
        return;
    Action* call = new Action{G_CANCELLABLE(g_object_ref(m_cancellable)), method, std::move(refused)};
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, &OnActionBus, call);
}

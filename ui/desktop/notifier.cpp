/*
 * Sends messages to the session bus's notification service, and shows them through wx when there
 * is no bus or no answer. Show() queues a message and asks for the bus on first use; OnBus() and
 * OnCapabilities() call Flush(), which empties the queue in order as far as it can. Send() posts
 * one message, and OnReply() records the id it was given: the next Send() passes that id on, and
 * OnActionInvoked() compares clicks with it. The callbacks hold a plain pointer to the notifier,
 * so a cancelled call must leave it untouched.
 */
#include "ui/desktop/notifier.h"

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/notifmsg.h>
#include <wx/generic/notifmsg.h>
#include <wx/window.h>

#include <gio/gio.h>

namespace
{
// Tested from the gravest down: flags with both the error and the warning bit give the error icon.
const char* IconName(int flags)
{
    if (flags & wxICON_ERROR)
        return "dialog-error";
    if (flags & wxICON_WARNING)
        return "dialog-warning";
    return "dialog-information";
}

// One call on its way; the cancellable tells a reply that arrives after
// the notifier went away to touch nothing.
struct Call
{
    // Not owned, and to be used only when the call was not cancelled.
    Notifier* notifier;
    // The message is kept beyond the send because a failed call has to show it the other way.
    wxString message;
    int flags;
    int timeout;
    std::vector<Notifier::Action> actions;
};
}

Notifier::Notifier(wxWindow* parent, const wxString& title)
    : m_parent(parent), m_title(title), m_cancellable(g_cancellable_new())
{
}

Notifier::~Notifier()
{
    // wx keeps a shown notification's innards alive until it times out, which
    // may be after the program has gone: take it down with the window.
    if (m_fallback)
        m_fallback->Close();
    // Ends the bus request and the calls that carry this cancellable; their callbacks still run
    // later and see the cancelled error.
    g_cancellable_cancel(m_cancellable);
    // The subscription knows nothing of the cancellable: left in place, it would call back into a
    // deleted object.
    if (m_connection && m_actionSubscription != 0)
        g_dbus_connection_signal_unsubscribe(m_connection, m_actionSubscription);
    // CloseNotification gets no cancellable, since ours is cancelled by now and would stop it, and
    // no callback, since nobody is left to receive one.
    if (m_connection)
    {
        // Take our notification down with the window, without waiting for
        // the service to acknowledge it.
        if (m_lastId != 0)
            g_dbus_connection_call(m_connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", "CloseNotification",
                                   g_variant_new("(u)", m_lastId), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                   kReplyTimeoutMs, nullptr, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    g_object_unref(m_cancellable);
}

void Notifier::Show(const wxString& message, int flags, int timeout, std::vector<Action> actions)
{
    const Pending pending{message, flags, timeout, std::move(actions)};
    // Once the bus has failed it is not tried again.
    if (m_noBus)
    {
        ShowFallback(pending);
        return;
    }
    if (m_connection)
    {
        // Queued even with a connection, so that it cannot overtake a message held back for the
        // capabilities.
        m_waiting.push_back(pending);
        Flush();
        return;
    }
    m_waiting.push_back(pending);
    // One bus request serves all the messages that gather while it is on its way.
    if (!m_connecting)
    {
        m_connecting = true;
        g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, &Notifier::OnBus, this);
    }
}

void Notifier::OnBus(GObject*, GAsyncResult* result, void* self)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    // g_error_matches accepts a null error, so a successful result simply passes this test.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    {
        // The notifier is gone.
        g_error_free(error);
        if (connection)
            g_object_unref(connection);
        return;
    }
    Notifier* notifier = static_cast<Notifier*>(self);
    if (error)
        g_error_free(error);
    notifier->m_noBus = connection == nullptr;
    if (!connection)
    {
        notifier->m_connecting = false;
        // m_connection is still null, so the whole queue goes to the fallback.
        notifier->Flush();
        return;
    }
    notifier->m_connection = connection;
    notifier->m_connecting = false;
    // In place before Flush() sends anything, so a click on the first message is not missed.
    notifier->m_actionSubscription = g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.Notifications", "org.freedesktop.Notifications", "ActionInvoked",
        "/org/freedesktop/Notifications", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        reinterpret_cast<GDBusSignalCallback>(&Notifier::OnActionInvoked), notifier, nullptr);
    // Whether the service shows buttons, asked once; only messages with
    // buttons wait for the answer.
    g_dbus_connection_call(connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, notifier->m_cancellable,
                           &Notifier::OnCapabilities, notifier);
    notifier->Flush();
}

void Notifier::OnCapabilities(GObject* source, GAsyncResult* result, void* self)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    {
        g_error_free(error);
        return;
    }
    if (error)
        g_error_free(error);
    Notifier* notifier = static_cast<Notifier*>(self);
    if (reply)
    {
        GVariantIter* capabilities = nullptr;
        g_variant_get(reply, "(as)", &capabilities);
        const char* capability = nullptr;
        // The |= keeps a match when other capabilities follow it in the list.
        while (g_variant_iter_loop(capabilities, "&s", &capability))
            notifier->m_supportsActions |= g_strcmp0(capability, "actions") == 0;
        g_variant_iter_free(capabilities);
        g_variant_unref(reply);
    }
    // Without an answer the messages go without buttons.
    notifier->m_capabilitiesKnown = true;
    notifier->Flush();
}

void Notifier::Flush()
{
    // Taken out first, because the loop puts held messages back into m_waiting while it walks.
    std::deque<Pending> waiting;
    waiting.swap(m_waiting);
    // Once true it stays true for this pass. With A plain, B with buttons, C plain and the
    // capabilities unknown, A is sent while B and C go back in that order.
    bool holding = false;
    for (const Pending& pending : waiting)
    {
        // One with buttons waits for the answer about them, and those after it keep their order.
        holding |= m_connection && !pending.actions.empty() && !m_capabilitiesKnown;
        if (holding)
            m_waiting.push_back(pending);
        else if (!m_connection)
            ShowFallback(pending);
        else
            Send(pending);
    }
}

void Notifier::OnActionInvoked(GDBusConnection*, const char*, const char*, const char*, const char*,
                               GVariant* parameters, void* self)
{
    Notifier* notifier = static_cast<Notifier*>(self);
    guint32 id = 0;
    const char* key = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &key);
    // The signal may be about another program's notification, so only the id last given to us
    // counts.
    if (id == 0 || id != notifier->m_lastId)
        return;
    for (const Action& action : notifier->m_lastActions)
        if (action.key == key && action.act)
        {
            // From the loop: the action may close the very window.
            std::function<void()> act = action.act;
            wxTheApp->CallAfter([act] { act(); });
            return;
        }
}

// Needs a connection; Flush() sees to that.
void Notifier::Send(const Pending& pending)
{
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    std::vector<std::string> labels;
    if (m_supportsActions)
        for (const Action& action : pending.actions)
        {
            labels.push_back(action.label.utf8_string());
            // The service expects one flat list, key then label, so each action adds two strings.
            g_variant_builder_add(&actions, "s", action.key.c_str());
            g_variant_builder_add(&actions, "s", labels.back().c_str());
        }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // In the notification standard 2 is critical and 1 is normal, so a warning goes out as normal.
    const int urgency = (pending.flags & wxICON_ERROR) ? 2 : 1;
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(guchar(urgency)));
    // The service counts in milliseconds: -1 lets it choose, 0 keeps the
    // notification until the user closes it.
    const int expire = pending.timeout < 0 ? -1 : pending.timeout * 1000;
    // Owned copies: the buffers must outlive the strings they come from.
    const wxString appName = wxTheApp ? wxTheApp->GetAppName() : wxString();
    const std::string app = appName.utf8_string();
    const std::string title = m_title.utf8_string();
    const std::string body = pending.message.utf8_string();
    // m_lastId asks the service to replace our previous notification; 0 asks for a new one. A
    // timeout of 5 arrives as 5000.
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", app.c_str(), m_lastId,
                                         IconName(pending.flags), title.c_str(), body.c_str(), &actions, &hints,
                                         expire);
    // OnReply() frees this, cancelled or not. The actions are left out when no buttons were sent,
    // so there is nothing for a click to match.
    Call* call = new Call{this, pending.message, pending.flags, pending.timeout,
                          m_supportsActions ? pending.actions : std::vector<Action>()};
    g_dbus_connection_call(m_connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify", parameters, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, m_cancellable, &Notifier::OnReply, call);
}

void Notifier::OnReply(GObject* source, GAsyncResult* result, void* data)
{
    // Owned from here on, so every return below frees it.
    std::unique_ptr<Call> call(static_cast<Call*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
    {
        guint32 id = 0;
        g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        // Id and actions change together: a click is looked up among the buttons of the very
        // notification that has this id.
        call->notifier->m_lastId = id;
        call->notifier->m_lastActions = call->actions;
        return;
    }
    // Read before the error is freed, and needed after it.
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    if (cancelled)
        return;  // the notifier is gone
    // No answer in time, or no service: the user still sees the message.
    call->notifier->ShowFallback({call->message, call->flags, call->timeout, {}});
}

// One wx object is made on first need and reused, with its text and flags set anew each time.
// Buttons are not carried over.
void Notifier::ShowFallback(const Pending& pending)
{
    if (!m_fallback)
        m_fallback.reset(new wxGenericNotificationMessage(m_title, pending.message, m_parent, pending.flags));
    m_fallback->SetMessage(pending.message);
    m_fallback->SetFlags(pending.flags);
    // wx counts in seconds, so the timeout goes unconverted, unlike in Send().
    m_fallback->Show(pending.timeout);
}

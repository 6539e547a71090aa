#ifndef QUORVID_NOTIFIER_H
#define QUORVID_NOTIFIER_H

#include <wx/string.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxNotificationMessageBase;
class wxWindow;

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GVariant GVariant;

// Desktop notifications that never hold up the window. Each message goes
// straight to the session's notification service as an asynchronous D-Bus
// call; the window carries on at once. When the service does not answer in
// time, or there is none, wx's own notification shows the message instead.
// (libnotify waits for the answer on the calling thread, up to 25 s.)
// Where the service supports actions, a notification can carry buttons;
// pressing one calls its function from the event loop.
class Notifier
{
public:
    struct Action
    {
        std::string key;  // the service's name for it: "open", "folder"...
        wxString label;
        std::function<void()> act;
    };

    Notifier(wxWindow* parent, const wxString& title);
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // flags: wxICON_INFORMATION, wxICON_WARNING or wxICON_ERROR; timeout in
    // seconds, or wxNotificationMessage's Timeout_Auto / Timeout_Never.
    // `actions` become its buttons where the service has them (never in
    // wx's own notification, which shows the message alone).
    void Show(const wxString& message, int flags, int timeout, std::vector<Action> actions = {});
    // Whether the service said it shows buttons; false until it has answered.
    bool SupportsActions() const { return m_supportsActions; }

    // How long a call may wait for the service before the fallback shows.
    static const int kReplyTimeoutMs = 3000;

private:
    struct Pending
    {
        wxString message;
        int flags;
        int timeout;
        std::vector<Action> actions;
    };

    void Send(const Pending& pending);
    void ShowFallback(const Pending& pending);
    void Flush();
    static void OnBus(GObject* source, GAsyncResult* result, void* self);
    static void OnCapabilities(GObject* source, GAsyncResult* result, void* self);
    static void OnReply(GObject* source, GAsyncResult* result, void* call);
    static void OnActionInvoked(GDBusConnection* connection, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                void* self);

    wxWindow* m_parent;
    wxString m_title;
    GCancellable* m_cancellable;
    GDBusConnection* m_connection = nullptr;
    // The service has said whether it shows buttons (or could not).
    bool m_capabilitiesKnown = false;
    bool m_connecting = false;
    bool m_noBus = false;
    // Messages waiting for the bus connection.
    std::deque<Pending> m_waiting;
    // The notification last shown by the service; the next one replaces it.
    unsigned m_lastId = 0;
    // Its buttons, which act only while it is the one shown.
    std::vector<Action> m_lastActions;
    bool m_supportsActions = false;
    unsigned m_actionSubscription = 0;
    std::unique_ptr<wxNotificationMessageBase> m_fallback;
};

#endif

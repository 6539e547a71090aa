#ifndef QUORVID_NOTIFIER_H
#define QUORVID_NOTIFIER_H

#include <wx/string.h>

#include <deque>
#include <memory>

class wxNotificationMessageBase;
class wxWindow;

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;

// Desktop notifications that never hold up the window. Each message goes
// straight to the session's notification service as an asynchronous D-Bus
// call; the window carries on at once. When the service does not answer in
// time, or there is none, wx's own notification shows the message instead.
// (libnotify waits for the answer on the calling thread, up to 25 s.)
class Notifier
{
public:
    Notifier(wxWindow* parent, const wxString& title);
    ~Notifier();
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // flags: wxICON_INFORMATION, wxICON_WARNING or wxICON_ERROR; timeout in
    // seconds, or wxNotificationMessage's Timeout_Auto / Timeout_Never.
    void Show(const wxString& message, int flags, int timeout);

    // How long a call may wait for the service before the fallback shows.
    static const int kReplyTimeoutMs = 3000;

private:
    struct Pending
    {
        wxString message;
        int flags;
        int timeout;
    };

    void Send(const Pending& pending);
    void ShowFallback(const Pending& pending);
    static void OnBus(GObject* source, GAsyncResult* result, void* self);
    static void OnReply(GObject* source, GAsyncResult* result, void* call);

    wxWindow* m_parent;
    wxString m_title;
    GCancellable* m_cancellable;
    GDBusConnection* m_connection = nullptr;
    bool m_connecting = false;
    bool m_noBus = false;
    // Messages waiting for the bus connection.
    std::deque<Pending> m_waiting;
    // The notification last shown by the service; the next one replaces it.
    unsigned m_lastId = 0;
    std::unique_ptr<wxNotificationMessageBase> m_fallback;
};

#endif

#ifndef QUORVID_LOGINDLOCKS_H
#define QUORVID_LOGINDLOCKS_H

#include <string>

typedef struct _GAsyncResult GAsyncResult;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GObject GObject;

// logind's own locks for a running job, on the system bus: power-off,
// reboot and with them the session's end delayed ("shutdown", delay mode),
// and, where another service's word cannot be trusted, sleep and idle
// blocked too. Owns itself: Release() lets go of whatever it holds, at once
// or when the answers on their way come, and then it is gone. Every call is
// asynchronous.
class LogindLocks
{
public:
    enum class Take
    {
        // Only the shutdown delay: sleep is held by logind already.
        ShutdownOnly,
        // The portal said yes: look through logind's ListInhibitors for a
        // sleep lock with the job's reason; without one, take sleep:idle
        // (block) and shutdown (delay) here as well.
        ConfirmElseAll
    };

    static LogindLocks* Start(const std::string& reason, Take take);
    void Release();

private:
    LogindLocks(const std::string& reason, Take take) : m_reason(reason), m_take(take) {}
    ~LogindLocks();

    void Inhibit(const char* what, const char* mode);
    void Confirm();
    void Done();
    static void OnBus(GObject* source, GAsyncResult* result, void* self);
    static void OnList(GObject* source, GAsyncResult* result, void* self);
    static void OnInhibit(GObject* source, GAsyncResult* result, void* call);

    std::string m_reason;
    Take m_take;
    GDBusConnection* m_connection = nullptr;
    int m_pending = 0;
    bool m_released = false;
    int m_fds[2] = {-1, -1};
};

#endif

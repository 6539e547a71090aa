#ifndef QUORVID_NOTIFICATIONWATCH_H
#define QUORVID_NOTIFICATIONWATCH_H

// Watches the session bus with dbus-monitor for desktop notifications, so a
// test can read what the program showed. GUI tests run in a private D-Bus
// session (gui-session.sh), so only the program under test is seen.

#include <string>
#include <vector>

class NotificationWatch
{
public:
    // Starts watching; returns once the monitor is listening.
    NotificationWatch();
    ~NotificationWatch();
    NotificationWatch(const NotificationWatch&) = delete;
    NotificationWatch& operator=(const NotificationWatch&) = delete;

    bool IsOk() const { return m_pid > 0; }
    // The message texts (notification bodies) sent so far, in order.
    std::vector<std::string> Messages() const;
    // True once a notification with this message text has been sent.
    bool Seen(const std::string& message) const;

private:
    int m_pid = -1;
    std::string m_folder;
    std::string m_output;
};

#endif

// Telling the user when work is done.
#include "app/mainframe.h"

#include <wx/notifmsg.h>
#include <wx/generic/notifmsg.h>

void MainFrame::DoNotify(wxString message, int flags, int timeout)
{
    if (!m_notification)
        return;
    m_notification->SetMessage(message);
    m_notification->SetFlags(flags);
    if (m_notification->Show(timeout))
    {
        m_notificationShown = true;
        return;
    }
    // No notification service answered: show wx's own so the user still sees it.
    if (!m_fallbackNotification)
        m_fallbackNotification = new wxGenericNotificationMessage(GetTitle(), message, this, flags);
    m_fallbackNotification->SetMessage(message);
    m_fallbackNotification->SetFlags(flags);
    m_fallbackNotification->Show(timeout);
}

// Telling the user when work is done.
#include "app/mainframe.h"

#include "app/notifier.h"

void MainFrame::DoNotify(wxString message, int flags, int timeout)
{
    if (m_notifier)
        m_notifier->Show(message, flags, timeout);
}

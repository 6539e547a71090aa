// Telling the user when work is done.
#include "ui/mainwindow/mainframe.h"

#include "ui/desktop/notifier.h"

void MainFrame::DoNotify(wxString message, int flags, int timeout)
{
    if (m_notifier)
        m_notifier->Show(message, flags, timeout);
}

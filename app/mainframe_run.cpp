// Running one ffmpeg command, and telling the user when work is done.
#include "app/mainframe.h"

#include "app/core/ffmpegcommand.h"
#include "app/ffmpegrunner.h"

#include <wx/log.h>
#include <wx/notifmsg.h>
#include <wx/generic/notifmsg.h>

int MainFrame::RunFfmpeg(const FfmpegCommand& command)
{
    const int result = RunProgramToEnd(command.Arguments(), !m_hideConsole, command.ScriptLine());
    wxLogStatus(wxEmptyString);
    return result;
}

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

void MainFrame::ReportStartFailure()
{
    wxLogError("%s", "Failed to start FFMPEG.\nEnsure ffmpeg.exe folder is in system PATH, or same folder as Quorvid.");
    wxLogStatus("Execution failed.\n");
}

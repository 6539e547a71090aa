// Running one ffmpeg command, and telling the user when work is done.
#include "app/mainframe.h"

#include "app/core/ffmpegcommand.h"
#include "app/ffmpegrunner.h"
#include "app/notifier.h"

#include <wx/log.h>

int MainFrame::RunFfmpeg(const FfmpegCommand& command)
{
    const int result = RunProgramToEnd(command.Arguments(), !m_hideConsole, command.ScriptLine());
    wxLogStatus(wxEmptyString);
    return result;
}

void MainFrame::DoNotify(wxString message, int flags, int timeout)
{
    if (m_notifier)
        m_notifier->Show(message, flags, timeout);
}

void MainFrame::ReportStartFailure()
{
    wxLogError("%s", "Failed to start FFMPEG.\nEnsure ffmpeg.exe folder is in system PATH, or same folder as Quorvid.");
    wxLogStatus("Execution failed.\n");
}

// Try: the first file's command, made into a 5-second sample in a private
// temporary folder and handed to the desktop's player.
#include "ui/mainwindow/mainframe.h"

#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/files/pathtext.h"
#include "engine/files/privatetempfolder.h"
#include "ui/mainwindow/sampletry.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

namespace
{
// Opens `path` with the desktop's default application. xdg-open is given
// the path as one argument: wxLaunchDefaultApplication joins it into a
// command string that is split at blanks again, so a sample named after
// "Holiday 1.mp4" would reach the player as two names.
bool OpenWithDefaultApplication(const wxString& path)
{
    wxString searchPath;
    wxGetEnv("PATH", &searchPath);
    const wxString opener = FindExecutableOnPath("xdg-open", searchPath);
    if (opener.empty())
        return wxLaunchDefaultApplication(path);
    const wxScopedCharBuffer program = opener.fn_str();
    const wxScopedCharBuffer document = path.fn_str();
    const char* argv[] = {program.data(), document.data(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
}

void MainFrame::OnTry(wxCommandEvent&)
{
    if (m_try && m_try->IsRunning())
    {
        m_try->Stop();
        return;
    }
    TransferDataFromWindow();
    std::unique_ptr<PrivateTempFolder> folder(new PrivateTempFolder(wxStandardPaths::Get().GetTempDir()));
    if (!folder->IsOk())
    {
        m_statusBar->SetStatusText(_("Try failed: no temporary folder could be made."));
        return;
    }
    m_try.reset(new SampleTry(CaptureJobSettings(), folder->GetPath(), TryInputIndex(),
                              [this](SampleTry& trial) { OnTryEnded(trial); }));
    m_tryFolders.push_back(std::move(folder));
    if (!m_try->Start())
    {
        m_statusBar->SetStatusText(wxString::Format(_("Try failed: %s"), m_try->Reason()));
        return;
    }
    m_switchesPanel->ShowTrying(true);
    m_statusBar->SetStatusText(wxString::Format(_("Trying 5 seconds of %s..."), m_try->InputName()));
}

size_t MainFrame::TryInputIndex() const
{
    // The first selected row; the first row when none is.
    const wxArrayInt selected = m_inputFilesPanel->SelectedIndices();
    if (selected.empty())
        return 0;
    return static_cast<size_t>(*std::min_element(selected.begin(), selected.end()));
}

void MainFrame::ShowTryInput()
{
    const wxArrayString& files = m_inputFilesPanel->Files();
    wxString tip = _("Make a 5-second sample from the selected file and play it");
    if (KindGroup().Kind() == Concatenate && !files.empty())
        tip = _("Make a 5-second sample of the join and play it");
    else if (TryInputIndex() < files.size())
        tip = wxString::Format(_("Make a 5-second sample from %s and play it"),
                               PathText::DisplayLine(wxFileName(files[TryInputIndex()]).GetFullName()));
    m_switchesPanel->SetTryTip(tip);
}

void MainFrame::OnTryEnded(SampleTry& trial)
{
    m_switchesPanel->ShowTrying(false);
    if (trial.WasStopped() && !trial.Succeeded())
    {
        m_statusBar->SetStatusText(_("Try stopped."));
        return;
    }
    if (!trial.Succeeded())
    {
        m_statusBar->SetStatusText(wxString::Format(_("Try failed: %s"), trial.Reason()));
        return;
    }
    const wxString name = wxFileName(trial.SamplePath()).GetFullName();
    if (OpenWithDefaultApplication(trial.SamplePath()))
        m_statusBar->SetStatusText(wxString::Format(_("Sample %s made and opened in your player."), name));
    else
        m_statusBar->SetStatusText(
            wxString::Format(_("Sample made, but no player could be started for it: %s"), trial.SamplePath()));
}

// The window's side of a job: the settings it takes, the controls it greys
// and the progress panel it shows; the job controller does the rest.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/job.h"
#include "ui/widgets/progresspanel.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>

JobSettings MainFrame::CaptureJobSettings() const
{
    JobSettings settings;
    settings.inputs = m_inputFilesPanel->Files();
    m_outputFolderPanel->FillSettings(settings);
    m_jobKindPanel->FillSettings(settings);
    m_switchesPanel->FillSettings(settings);
    m_executionPanel->FillSettings(settings);
    return settings;
}

void MainFrame::EnableSettings(bool enable)
{
    // Not the whole window: it keeps moving and repainting, and the
    // progress panel's Stop stays usable.
    if (m_panel)
        m_panel->Enable(enable);
    if (m_inputFilesPanel)
        m_inputFilesPanel->EnableSettings(enable);
    if (m_jobKindPanel)
        m_jobKindPanel->EnableSettings(enable);
    if (m_outputFolderPanel)
        m_outputFolderPanel->EnableSettings(enable);
    if (m_switchesPanel)
        m_switchesPanel->EnableSettings(enable);
    if (m_executionPanel)
        m_executionPanel->EnableSettings(enable);
    // After a job its outputs exist: the Output column says so.
    if (enable)
        SchedulePreview();
    wxMenuBar* menus = GetMenuBar();
    if (!menus)
        return;
    if (!enable)
    {
        m_disabledMenus.clear();
        for (size_t i = 0; i < menus->GetMenuCount(); ++i)
        {
            if (menus->IsEnabledTop(i))
            {
                menus->EnableTop(i, false);
                m_disabledMenus.push_back(static_cast<int>(i));
            }
        }
        return;
    }
    for (int i : m_disabledMenus)
        menus->EnableTop(static_cast<size_t>(i), true);
    m_disabledMenus.clear();
}

ProgressPanel* MainFrame::ShowProgressPanel(bool show)
{
    if (!m_progressPanel)
    {
        if (!show)
            return nullptr;
        m_progressPanel = new ProgressPanel(this);
        m_progressPanel->Hide();
        GetSizer()->Add(m_progressPanel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    if (m_progressPanel->IsShown() == show)
        return m_progressPanel;
    // The window grows by the panel while a job runs (the settings keep
    // their room), within the screen, and gives it back afterwards.
    const int height = m_progressPanel->GetBestSize().y + 10;
    m_progressPanel->Show(show);
    wxSize size = GetSize();
    if (show)
    {
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : unsigned(display)).GetClientArea();
        size.y = std::min(size.y + height, std::max(size.y, area.height));
    }
    else
    {
        size.y -= height;
    }
    SetSize(size);
    Layout();
    return m_progressPanel;
}

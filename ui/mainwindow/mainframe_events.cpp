// The main window's event table and the small handlers that keep the
// interface consistent.
#include "ui/mainwindow/mainframe.h"


#include "engine/job/job.h"
#include "engine/job/readiness.h"
#include "ui/app/aboutdialog.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/listingqueue.h"
#include "ui/app/identity.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(ID_ABOUT, MainFrame::OnAbout)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_BUTTON(ID_BROWSE_IN, MainFrame::OnBrowseIn)
    EVT_BUTTON(ID_BROWSE_OUT, MainFrame::OnBrowseOut)
    EVT_BUTTON(ID_INPUT_FOLDER, MainFrame::OnInputFolder)
    EVT_BUTTON(wxID_ADD, MainFrame::OnAddIn)
    EVT_MENU(wxID_ADD, MainFrame::OnAddIn)
    EVT_MENU(wxID_REMOVE, MainFrame::OnRemoveInputs)
    EVT_MENU(wxID_CLEAR, MainFrame::OnRemoveAllInputs)
    EVT_BUTTON(ID_BATCH, MainFrame::OnBatch)
    EVT_BUTTON(wxID_OK, MainFrame::OnExecute)
    EVT_BUTTON(wxID_CANCEL, MainFrame::OnQuit)
    EVT_BUTTON(wxID_HELP, MainFrame::OnHelp)
    EVT_COMMAND_RANGE(ID_INDIVIDUAL, ID_SEGMENT, wxEVT_RADIOBUTTON, MainFrame::OnProcessType)
    EVT_UPDATE_UI(ID_BATCH, MainFrame::OnUpdateBatch)
    EVT_UPDATE_UI(wxID_OK, MainFrame::OnUpdateExecute)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_SHOW(MainFrame::OnShow)
wxEND_EVENT_TABLE()
// clang-format on

void MainFrame::OnAbout(wxCommandEvent&)
{
    const FocusKeeper keepFocus;
    const AppIdentity& app = AppIdentity::Current();
    AboutDialog dialog(this, app.m_name, app.m_nameVersion, app.m_rightsNotice, app.m_licence,
                       app.m_aboutNote1, app.m_aboutNote2);
    dialog.ShowModal();
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    if (m_jobs)
        m_jobs->ReleaseNotifications();
    event.Skip();
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnHelp(wxCommandEvent&)
{
    TransferDataFromWindow();
    if (m_helpFile.FileExists())
        wxLaunchDefaultBrowser(m_helpFile.GetFullPath(), 0);
}

void MainFrame::OnProcessType(wxCommandEvent& event)
{
    SchedulePreview();
    // The group has taken the kind and enabled its times before this.
    const bool join = KindGroup().Kind() == Concatenate;
    m_switchesPanel->ShowOutputLabelFor(join);
    ShowTryInput();
    // A join is one run: there is nothing to run at once.
    const bool perFile = KindGroup().Kind() != Concatenate;
    m_executionPanel->EnableParallel(perFile);
    event.Skip();
}

void MainFrame::OnExecute(wxCommandEvent&)
{
    m_jobs->Execute();
}

void MainFrame::OnBatch(wxCommandEvent&)
{
    m_jobs->CreateBatchFile();
}

wxString MainFrame::WhyCannotRun() const
{
    // Only what the check reads: the list may hold thousands of files.
    JobSettings settings;
    m_jobKindPanel->FillSettings(settings);
    m_switchesPanel->FillSettings(settings);
    settings.outputFolder = m_outputFolderPanel->Folder();
    if (!m_inputFilesPanel->Files().empty())
        settings.inputs.push_back(m_inputFilesPanel->Files()[0]);
    return WhyNotReady(settings);
}

bool MainFrame::CanRun() const
{
    return WhyCannotRun().empty() && !(m_listing && m_listing->Busy());
}

void MainFrame::OnUpdateExecute(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    const wxString why = WhyCannotRun();
    // While added files are still being listed, the list is not the job yet.
    m_executionPanel->EnableExecute(CanRun());
    m_executionPanel->ShowWhyNotReady(why);
    event.Skip();
}

void MainFrame::OnUpdateBatch(wxUpdateUIEvent& event)
{
    TransferDataFromWindow();
    if (event.GetId() == ID_BATCH)
    {
        if (wxWindow* batch = FindWindow(ID_BATCH))
            batch->Enable(CanRun());
    }
    event.Skip();
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    // Escape never reaches a control. It does nothing more: a stray key
    // press must not close the window and lose the settings.
    if (IsEnabled() && event.GetKeyCode() == WXK_ESCAPE)
        return;
    event.Skip();
}

void MainFrame::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
    {
        TransferDataToWindow();
        Raise();
        Refresh();
    }
    event.Skip();
}

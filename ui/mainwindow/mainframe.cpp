#include "ui/mainwindow/mainframe.h"

#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/files/privatetempfolder.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/listingqueue.h"
#include "ui/desktop/foldershower.h"
#include "ui/app/identity.h"
#include "ui/app/resources.h"
#include "ui/mainwindow/sampletry.h"
#include "ui/widgets/statusbar.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/translation.h>
#include <wx/utils.h>

// Allocated in this order during static initialisation, before any window.
const int ID_STATUSBAR = wxNewId();
const int ID_BROWSE_IN = wxNewId();
const int ID_BROWSE_OUT = wxNewId();
const int ID_INPUT_FOLDER = wxNewId();
const int ID_BATCH = wxNewId();
const int ID_INDIVIDUAL = wxNewId();
const int ID_CONCATENATE = wxNewId();
const int ID_SEGMENT = wxNewId();
const int ID_INPUT_GROUP = wxNewId();
const int ID_LAST = wxNewId();
namespace
{
// The next multiple of 16, kept from every later wxNewId() (the list's
// commands are allocated in another file, perhaps after these).
int ReserveAboutId()
{
    const int id = (ID_LAST + 16) / 16 * 16;
    wxRegisterId(id);
    return id;
}
}
const int ID_ABOUT = ReserveAboutId();

MainFrame::MainFrame()
{
    if (!Create())
        return;

    SetIcon(LoadResourceIcon("programicon"));
    SetTitle(AppIdentity::Current().m_name);
    m_jobs->SetUpNotifications(AppIdentity::Current().m_name);
    m_jobs->SetUpWhenDone();

    // The path at which ffmpeg was found only serves to find its manual;
    // jobs start ffmpeg through the system's own program search.
    wxString path;
    wxGetEnv("PATH", &path);
    m_helpFile = FindFfmpegHelpFile(path);
    if (!m_helpFile.IsOk() || !m_helpFile.FileExists())
        m_executionPanel->DisableHelp();
    // Said at once, without a dialog: the window is still of use for scripts.
    if (FindExecutableOnPath("ffmpeg", path).empty())
        m_statusBar->SetStatusText(_("ffmpeg was not found on PATH. Install it with: sudo apt install ffmpeg"));
}

MainFrame::~MainFrame()
{
    // Nothing follows a job once the window has gone, and a job still
    // running ends with it, before Try's trial and folders go.
    m_jobs.reset();
}

bool MainFrame::Create()
{
    // Resizable and maximisable: what the window gains goes to the input list.
    const long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                       wxCLIP_CHILDREN;
    if (!wxFrame::Create(nullptr, wxID_ANY, AppIdentity::Current().m_name, wxDefaultPosition, wxDefaultSize,
                         style, "frame"))
        return false;
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);

    m_statusBar = new StatusBar(this, ID_STATUSBAR, wxSTB_DEFAULT_STYLE, "statusBar");
    SetStatusBar(m_statusBar);

    // GTK has no system menu: the About command lives in a Help menu.
    // The menu bar comes before the controls so that fitting the frame to
    // them accounts for it.
    wxMenu* helpMenu = new wxMenu;
    helpMenu->Append(ID_ABOUT, wxString::Format(_("&About %s..."), AppIdentity::Current().m_name));
    wxMenuBar* menuBar = new wxMenuBar;
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);

    CreateControls();
    return true;
}

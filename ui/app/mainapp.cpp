#include "ui/app/mainapp.h"

#include "ui/app/aboutdialog.h"
#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/files/privatetempfolder.h"
#include "engine/run/encoderprobe.h"
#include "ui/mainwindow/mainframe.h"
#include "ui/app/apptraits.h"
#include "ui/desktop/windowservice.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <malloc.h>
#include <pango/pangocairo.h>

MainApp::MainApp()
    : m_frame(nullptr), m_retryHandOver(this)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AddHandedOverFiles(); }, m_retryHandOver.GetId());
}

MainApp::~MainApp() = default;

wxArrayString MainApp::ms_commandLineFiles;

void MainApp::SetCommandLineFiles(const wxArrayString& files)
{
    ms_commandLineFiles = files;
}

void MainApp::InitIdentity()
{
    // Text read without a byte-order mark is UTF-8, never a legacy code page.
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_UTF8);
    // File names are bytes: UTF-8 as far as they are, and any byte that is
    // not is carried as a private-use character and written back as that
    // same byte, so every name the file system holds reaches ffmpeg, the
    // script and the list unchanged.
    static wxMBConvUTF8 fileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &fileNames;
    SetVendorName(m_vendor);
    SetVendorDisplayName(m_vendor);
    SetAppName(m_name);
    SetAppDisplayName(m_name);
}

void MainApp::LoadBusyCursor()
{
    // Linux has no animated busy-cursor file: the stock one serves.
    m_busyCursor = wxCursor(wxCURSOR_WAIT);
}

bool MainApp::OnInit()
{
    // The base class's OnInit is not called: wx parses no options.
    InitIdentity();
    // From now on a signal to end stops what runs and tidies up first.
    m_exitSignals.reset(new ExitSignals(*this));
    // From now on Quorvid started again hands its files to this window.
    m_windowService.reset(new WindowService([this](const wxArrayString& files) { OnFilesHandedOver(files); },
                                            [this] { RaiseFrame(); }));
    // Pango reads the font configuration on a thread of its own from the
    // moment its font map exists: started now, that runs while GTK builds
    // the splash's window instead of when its first text needs a font.
    pango_cairo_font_map_get_default();
    // The splash comes first, so something shows at once; the main window is
    // built while it is up (its second is the budget) and shown after it.
    m_splash = new AboutDialog(nullptr, m_name, m_nameVersion, m_rightsNotice, m_licence, m_aboutNote1,
                               m_aboutNote2);
    // In the background from the first turn of the loop: its answers come
    // while the splash and the main window are being shown.
    CallAfter([this] { StartEncoderProbe(); });
    m_splash->ShowSplash([this] {
        m_splashOver = true;
        ShowMainFrame();
    });
    // Only once the splash is on the screen: building the main window asks
    // much of the X server, which would hold back the window manager's
    // work of showing the splash.
    m_splash->WhenOnScreen(
        [this] {
            LoadBusyCursor();
            m_frame = new MainFrame();
            wxLog::FlushActive();
            ShowMainFrame();
        },
        kLatestFrameBuildMs);
    return true;
}

void MainApp::ShowMainFrame()
{
    if (!m_frame || !m_splashOver || m_frame->IsShown())
        return;
    SetTopWindow(m_frame);
    m_frame->Show(true);
    // Only now: the program ends when its last window goes.
    if (m_splash)
        m_splash->Destroy();
    m_splash = nullptr;
    // The splash's images and the frame's building are done with: give the
    // freed heap back to the system once the splash is really gone. Try's
    // samples of Quorvids that were killed or crashed go then too.
    CallAfter([] {
        malloc_trim(0);
        PrivateTempFolder::RemoveAbandoned(wxStandardPaths::Get().GetTempDir());
    });
    // Files named on the command line become the inputs; a warning about
    // names that are no files shows over the window once it is up.
    m_frame->OpenCommandLineFiles(ms_commandLineFiles, wxFileName::GetCwd());
}

void MainApp::OnFilesHandedOver(const wxArrayString& files)
{
    for (const wxString& file : files)
        m_handedOver.push_back(file);
    AddHandedOverFiles();
}

void MainApp::AddHandedOverFiles()
{
    if (m_handedOver.empty())
        return;
    if (!m_frame || !m_frame->IsShown())
    {
        // Not up yet: they join the command line's files.
        for (const wxString& file : m_handedOver)
            ms_commandLineFiles.push_back(file);
        m_handedOver.clear();
        return;
    }
    if (m_frame->IsJobRunning())
    {
        // The running job's rows stay as they are until it ends.
        m_retryHandOver.StartOnce(kHandOverRetryMs);
        return;
    }
    wxArrayString files;
    files.swap(m_handedOver);
    m_frame->OpenCommandLineFiles(files, "/");
    RaiseFrame();
}

void MainApp::RaiseFrame()
{
    if (MainFrame* frame = LiveFrame())
    {
        frame->Iconize(false);
        frame->Raise();
    }
}

void MainApp::StartEncoderProbe()
{
    wxString pathList;
    wxGetEnv("PATH", &pathList);
    EncoderProbe::Options options;
    // The very ffmpeg the jobs will run.
    options.ffmpeg = FindExecutableOnPath("ffmpeg", pathList);
    options.cachePath = EncoderCachePath();
    m_encoderProbe.reset(new EncoderProbe(options));
    EncoderProbe::SetForProgram(m_encoderProbe.get());
    m_encoderProbe->Start();
}

int MainApp::OnExit()
{
    m_windowService.reset();
    m_encoderProbe.reset();
    m_exitSignals.reset();
    return wxApp::OnExit();
}

MainFrame* MainApp::LiveFrame() const
{
    // Not one that has been closed and waits to be deleted.
    return m_frame && wxTopLevelWindows.Find(m_frame) && !m_frame->IsBeingDeleted() ? m_frame : nullptr;
}

void MainApp::StopForExit(bool force)
{
    if (MainFrame* frame = LiveFrame())
        frame->StopForExit(force);
}

bool MainApp::IsWindingDown() const
{
    const MainFrame* frame = LiveFrame();
    return frame && frame->IsWindingDown();
}

void MainApp::ReleaseForExit()
{
    if (MainFrame* frame = LiveFrame())
        frame->ReleaseForExit();
}

wxAppTraits* MainApp::CreateTraits()
{
    return new AppTraits;
}

#ifndef QUORVID_MAINAPP_H
#define QUORVID_MAINAPP_H

#include "ui/app/exitsignals.h"
#include "ui/app/identity.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <memory>

class MainFrame;
class AboutDialog;
class WindowService;
class EncoderProbe;

// The application object: its identity (texts and busy cursor) and start-up.
class MainApp : public wxApp, public AppIdentity, private ExitSignals::Program
{
public:
    MainApp();
    ~MainApp() override;

    bool OnInit() override;
    int OnExit() override;
    wxAppTraits* CreateTraits() override;

    // The files named on the command line, set before the application
    // starts: they become the inputs once the main window is up.
    static void SetCommandLineFiles(const wxArrayString& files);

    MainFrame* m_frame;

protected:
    // The start-up steps a test harness shares with the program: encoding
    // fallback, names and busy cursor. Creates no window.
    void InitIdentity();
    void LoadBusyCursor();

private:
    // The program asked to end by a signal: the main window's job and Try.
    void StopForExit(bool force) override;
    bool IsWindingDown() const override;
    void ReleaseForExit() override;
    MainFrame* LiveFrame() const;

    // Shows the main window once it is built and the splash is over.
    void ShowMainFrame();
    // Files opened with Quorvid while it runs: added to the list (after the
    // job, while one runs) and the window raised.
    void OnFilesHandedOver(const wxArrayString& files);
    void AddHandedOverFiles();
    void RaiseFrame();
    // The main window is built by then even if the splash was never painted.
    static constexpr int kLatestFrameBuildMs = 250;
    bool m_splashOver = false;
    AboutDialog* m_splash = nullptr;
    static wxArrayString ms_commandLineFiles;
    std::unique_ptr<ExitSignals> m_exitSignals;
    std::unique_ptr<WindowService> m_windowService;
    wxArrayString m_handedOver;
    wxTimer m_retryHandOver;
    // While a job runs, the handed-over files wait for its end.
    static constexpr int kHandOverRetryMs = 250;
    // Which hardware encoders the ffmpeg on PATH can run here.
    std::unique_ptr<EncoderProbe> m_encoderProbe;
    void StartEncoderProbe();
};

wxDECLARE_APP(MainApp);

#endif

#ifndef QUORVID_ABOUTDIALOG_H
#define QUORVID_ABOUTDIALOG_H

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/string.h>

#include <functional>

class wxButton;
class wxImagePanel;
class wxTimer;
class wxTimerEvent;
class TransparentStaticText;
class EncoderProbe;

// Identifier of the splash timer, allocated once at start-up.
extern const int ID_ABOUT_TIMER;

// The program's identity over a painted gradient. Shown as an ordinary modal
// dialog by the About command, and as a one-second splash at start-up: modal
// when m_splashMode is set before ShowModal(), or without a modal loop
// through ShowSplash().
class AboutDialog : public wxDialog
{
public:
    AboutDialog(wxWindow* parent, wxString appName, wxString nameLine, wxString rightsLine,
                wxString licenceLine, wxString buildNote, wxString extraLine);
    ~AboutDialog() override;

    // The splash loses its frame and its button band before it shows; the
    // About box gains the line about the ffmpeg in use.
    int ShowModal() override;
    // Shows the splash without a modal loop, so the program can build its
    // main window meanwhile; `ended` is called once its second is over, with
    // the splash hidden.
    void ShowSplash(std::function<void()> ended);
    // Calls `onScreen` once, from the event loop, after the splash has first
    // been painted, or after `latestMs` if no paint has come by then.
    void WhenOnScreen(std::function<void()> onScreen, int latestMs);

    void OnInitDialog(wxInitDialogEvent& event);
    void OnTimer(wxTimerEvent& event);

    bool m_splashMode;
    wxString m_buildLine;
    wxString m_nameLine;
    wxString m_rightsLine;
    wxString m_licenceLine;
    wxString m_extraLine;
    wxImagePanel* m_imagePanel;
    TransparentStaticText* m_nameText;
    TransparentStaticText* m_buildText;
    TransparentStaticText* m_rightsText;
    TransparentStaticText* m_licenceText;
    wxTimer* m_splashTimer;
    wxButton* m_okButton;
    // The path and version of the ffmpeg in use; only in the About box.
    TransparentStaticText* m_ffmpegText = nullptr;

    // That text, for the first "ffmpeg" on PATH. Runs `ffmpeg -version` the
    // first time it is asked about a path, never at start-up.
    static wxString FfmpegInUse();
    // The "Hardware encoders" section: what the program's probe found, each
    // preset with ffmpeg's words; empty when no probe was started.
    static wxString HardwareEncodersText();
    // That section in the About box; null before it shows.
    TransparentStaticText* m_hardwareText = nullptr;

    // The maker's web site, shown in the maker column.
    static const char* const kWebAddress;

private:
    void CreateControls();
    void PrepareSplash();
    void SetProgramIcon();
    void AddFfmpegLine();
    void AddHardwareSection();
    // Lays the box out again around what it holds now.
    void RefitAround();
    void StartSplashTimer();

    void TellOnScreen();

    EncoderProbe* m_probe = nullptr;
    int m_probeListener = 0;
    std::function<void()> m_splashEnded;
    std::function<void()> m_onScreen;
    wxTimer m_onScreenTimer;

    wxDECLARE_EVENT_TABLE();
};

#endif

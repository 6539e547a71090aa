/*
 * Builds one dialog that serves both as the About box and as a timed splash. The constructor
 * stores the text lines, lays out the controls on an image panel and creates the splash timer
 * without starting it. ShowModal then either strips the box down for a splash or adds the ffmpeg
 * and hardware encoder text, while ShowSplash shows the stripped box without a modal loop. In
 * splash mode OnTimer closes the dialog and runs the stored end callback. Text added later goes
 * into the panel's sizer just before the button row, so that row has to stay its last item.
 */
#include "ui/app/aboutdialog.h"

#include "ui/widgets/accessibility.h"
#include "engine/ffmpeg/ffmpeglocator.h"
#include "engine/ffmpeg/ffmpegversion.h"
#include "engine/run/encoderprobe.h"
#include "engine/settings/hardwarepresets.h"
#include "ui/widgets/imagepanel.h"
#include "ui/app/resources.h"
#include "ui/widgets/transparentstatictext.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <map>

// Allocated before the event table below is built, which routes by it.
const int ID_ABOUT_TIMER = wxNewId();

const char* const AboutDialog::kWebAddress = "www.brindlecot.com";

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_INIT_DIALOG(AboutDialog::OnInitDialog)
    EVT_TIMER(ID_ABOUT_TIMER, AboutDialog::OnTimer)
wxEND_EVENT_TABLE()

namespace
{
TransparentStaticText* MakeText(wxWindow* parent, const wxString& label, long extraStyle,
                                int pointSize, wxFontWeight weight, const wxColour& colour)
{
    // Created with an empty label because SetStyledLabel below supplies text, font and colour
    // together. The caller's extra style carries the alignment, or 0 for none.
    auto* text = new TransparentStaticText(parent, wxID_STATIC, wxEmptyString, wxDefaultPosition,
                                           wxDefaultSize, wxTRANSPARENT_WINDOW | extraStyle,
                                           wxStaticTextNameStr);
    // "MS Sans Serif" is a Windows face; the desktop's sans-serif serves.
    text->SetStyledLabel(label,
                         wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS)
                                    .Style(wxFONTSTYLE_NORMAL).Weight(weight).Underlined(false)),
                         colour);
    return text;
}
} // namespace

AboutDialog::AboutDialog(wxWindow* parent, wxString appName, wxString nameLine,
                         wxString rightsLine, wxString licenceLine, wxString buildNote,
                         wxString extraLine)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_splashMode(false),
      m_imagePanel(nullptr),
      m_nameText(nullptr),
      m_buildText(nullptr),
      m_rightsText(nullptr),
      m_licenceText(nullptr),
      m_splashTimer(nullptr),
      m_okButton(nullptr)
{
    // The platform as a person names it, e.g. "Linux, GTK 3, wxWidgets 3.2.2".
    m_buildLine = "  " + wxString::Format(_("Build: %s"), BuildPlatform());
    if (!buildNote.empty())
        m_buildLine += buildNote;
    // These lines are stored before CreateControls runs, since it reads the members to make the
    // labels.
    m_nameLine = nameLine;
    m_rightsLine = rightsLine;
    m_licenceLine = licenceLine;
    m_extraLine = extraLine;

    CreateControls();

    SetTitle(wxString::Format(_("About %s..."), appName));
    // Created but left stopped: an ordinary About box never starts it. The id is what the event
    // table matches to reach OnTimer.
    m_splashTimer = new wxTimer(this, ID_ABOUT_TIMER);
}

AboutDialog::~AboutDialog()
{
    delete m_splashTimer;
    m_splashTimer = nullptr;
    // Deleting a child window takes it out of its parent's list, so the base class destructor
    // doesn't delete these labels a second time. The remaining controls are left to that
    // destructor.
    delete m_nameText;
    m_nameText = nullptr;
    delete m_buildText;
    m_buildText = nullptr;
    delete m_rightsText;
    m_rightsText = nullptr;
    delete m_licenceText;
    m_licenceText = nullptr;
    // The listener captures this dialog, so it must not outlive it. The stored pointer is compared
    // with the program's current probe before it is used, so a probe that has since been replaced
    // is never called through it.
    if (m_probe && m_probe == EncoderProbe::ForProgram())
        m_probe->Unsubscribe(m_probeListener);
}

void AboutDialog::CreateControls()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // The panel is the dialog's one direct child and fills it. The labels, bitmaps and button are
    // children of the panel, so its picture lies behind them.
    m_imagePanel = new wxImagePanel(this);
    top->Add(m_imagePanel, 1, wxEXPAND | wxALL, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Zero rows means as many as needed at two columns: the four items added below make two rows,
    // pictures on the left and text on the right.
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    column->Add(grid, 0, wxALIGN_CENTER | wxTOP | wxRIGHT, 10);

    // First row: program icon, name and build.
    auto* icon = new wxStaticBitmap(m_imagePanel, wxID_STATIC, LoadResourceBitmap("programiconbmp"),
                                    wxDefaultPosition, wxDefaultSize, 0);
    icon->SetMinSize(wxSize(32, 32));
    grid->Add(icon, 0, wxALIGN_CENTER | wxALL, 15);

    auto* nameColumn = new wxBoxSizer(wxVERTICAL);
    grid->Add(nameColumn, 0, wxALL, 10);
    m_nameText = MakeText(m_imagePanel, m_nameLine, 0, 10, wxFONTWEIGHT_BOLD, wxColour(255, 255, 0));
    nameColumn->Add(m_nameText, 0, wxTOP, 5);
    m_buildText = MakeText(m_imagePanel, m_buildLine, 0, 6, wxFONTWEIGHT_NORMAL, wxColour(200, 200, 0));
    nameColumn->Add(m_buildText, 0, wxTOP, 4);

    // Second row: the maker's logo, byline, web address and rights.
    auto* logo = new wxStaticBitmap(m_imagePanel, wxID_STATIC, LoadResourceBitmap("makerlogo"),
                                    wxDefaultPosition, wxDefaultSize, 0);
    logo->SetMinSize(wxSize(60, 62));
    grid->Add(logo, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 20);

    auto* makerColumn = new wxBoxSizer(wxVERTICAL);
    grid->Add(makerColumn, 1, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 15);
    const wxColour makerBlue(0, 128, 255);
    makerColumn->Add(MakeText(m_imagePanel, _("by BRINDLECOT SOFTWARE"), 0, 8, wxFONTWEIGHT_NORMAL, makerBlue),
                     0, wxBOTTOM, 5);
    makerColumn->Add(MakeText(m_imagePanel, kWebAddress, 0, 8, wxFONTWEIGHT_NORMAL, makerBlue),
                     0, wxBOTTOM, 5);
    m_rightsText = MakeText(m_imagePanel, m_rightsLine, 0, 8, wxFONTWEIGHT_NORMAL, makerBlue);
    makerColumn->Add(m_rightsText, 0, wxBOTTOM, 0);

    // Without an extra line nothing is added, so the column holds three items (grid, licence,
    // buttons) instead of four.
    if (!m_extraLine.empty())
    {
        column->Add(MakeText(m_imagePanel, m_extraLine, wxALIGN_CENTRE, 8, wxFONTWEIGHT_NORMAL, makerBlue),
                    1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    m_licenceText = MakeText(m_imagePanel, m_licenceLine, wxALIGN_CENTRE, 8, wxFONTWEIGHT_NORMAL,
                             wxColour(0, 187, 85));
    column->Add(m_licenceText, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    // With an empty label, the wxID_OK id gives the button its stock text.
    m_okButton = new wxButton(m_imagePanel, wxID_OK, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, 0);
    buttons->AddButton(m_okButton);
    buttons->Realize();
    column->Add(buttons, 1, wxALIGN_CENTER | wxALL, 10);

    m_imagePanel->m_bitmap = LoadResourceBitmap("aboutback");
    m_imagePanel->m_stretch = true;
    m_imagePanel->Refresh();
    m_imagePanel->SetSizer(column);
    m_imagePanel->Layout();
    // Sized from the inside out: the panel is fitted to its column first, then the dialog to the
    // panel.
    column->Fit(m_imagePanel);

    SetSizer(top);
    Layout();
    top->Fit(this);
}

// Set only when shown: giving a window its icon asks the X server for
// several round trips, which a splash has better things to do before it is
// on the screen.
void AboutDialog::SetProgramIcon()
{
    if (!GetIcon().IsOk())
        SetIcon(LoadResourceIcon("programicon"));
}

int AboutDialog::ShowModal()
{
    SetProgramIcon();
    // A modal splash gets its timer from OnInitDialog. The About text is added before the modal
    // loop starts, so the box opens at its final size.
    if (m_splashMode)
        PrepareSplash();
    else
    {
        AddFfmpegLine();
        AddHardwareSection();
    }
    return wxDialog::ShowModal();
}

void AboutDialog::ShowSplash(std::function<void()> ended)
{
    m_splashMode = true;
    m_splashEnded = std::move(ended);
    PrepareSplash();
    m_okButton->Hide();
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    Show();
    // Sent to the X server now, so the window manager can start showing it
    // while the program goes on.
    Update();
    CallAfter([this] { SetProgramIcon(); });
    StartSplashTimer();
}

void AboutDialog::WhenOnScreen(std::function<void()> onScreen, int latestMs)
{
    // Stored before the paint handler and the timer are set up, as both end in TellOnScreen, which
    // does nothing while this is empty.
    m_onScreen = std::move(onScreen);
    m_imagePanel->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();  // the panel paints itself as usual
        if (m_onScreen)
            CallAfter([this] { TellOnScreen(); });
    });
    // This timer has no owner window, so its event is bound on the timer itself and doesn't pass
    // through the event table.
    m_onScreenTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TellOnScreen(); });
    m_onScreenTimer.StartOnce(latestMs);
}

void AboutDialog::TellOnScreen()
{
    // Reached from the paint handler or from the timeout, whichever comes first. Several paints
    // may each queue a call; the first empties m_onScreen and later ones return here.
    m_onScreenTimer.Stop();
    if (!m_onScreen)
        return;
    const std::function<void()> onScreen = std::move(m_onScreen);
    // A moved-from std::function isn't guaranteed to be empty, so it is cleared explicitly. This
    // happens before the call, so the callback can't be run twice.
    m_onScreen = nullptr;
    onScreen();
}

void AboutDialog::StartSplashTimer()
{
    // ShowSplash and OnInitDialog may both ask for the start; a timer already running is left
    // alone, so the second isn't counted afresh. After OnTimer the pointer is null and nothing
    // starts.
    if (m_splashTimer && !m_splashTimer->IsRunning())
        m_splashTimer->Start(1000, wxTIMER_ONE_SHOT);
}

void AboutDialog::PrepareSplash()
{
    // No title bar or frame buttons, and no room kept for the hidden button.
    m_okButton->Hide();
    // The button's row, spacers and borders included, takes no room.
    if (wxSizer* row = m_okButton->GetContainingSizer())
        m_imagePanel->GetSizer()->Show(row, false, true);
    SetWindowDecorated(this, false);
    // The panel's best size is cached, so it is dropped before the layout; otherwise the dialog
    // would be fitted to the size that still included the button row.
    m_imagePanel->InvalidateBestSize();
    m_imagePanel->Layout();
    GetSizer()->Fit(this);
}

void AboutDialog::AddFfmpegLine()
{
    // Added once per dialog, so showing the same box again doesn't repeat the line.
    if (m_ffmpegText)
        return;
    m_ffmpegText = MakeText(m_imagePanel, FfmpegInUse(), wxALIGN_CENTRE, 8, wxFONTWEIGHT_NORMAL,
                            wxColour(170, 190, 230));
    wxSizer* column = m_imagePanel->GetSizer();
    // Below the licence, above the button.
    column->Insert(column->GetItemCount() - 1, m_ffmpegText, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_imagePanel->InvalidateBestSize();
    m_imagePanel->Layout();
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

wxString AboutDialog::HardwareEncodersText()
{
    const EncoderProbe* probe = EncoderProbe::ForProgram();
    if (!probe)
        return wxString();
    // A probe still running is passed on as a null report, which keeps its unfinished results from
    // being read.
    return HardwareEncodersSection(probe->IsDone() ? &probe->Report() : nullptr);
}

void AboutDialog::AddHardwareSection()
{
    if (m_hardwareText || HardwareEncodersText().empty())
        return;
    m_hardwareText = MakeText(m_imagePanel, HardwareEncodersText(), wxALIGN_LEFT, 8, wxFONTWEIGHT_NORMAL,
                              wxColour(170, 190, 230));
    wxSizer* column = m_imagePanel->GetSizer();
    // The index is counted anew because the ffmpeg line may already be in. With no extra line the
    // column then has four items, so this goes in at 3, after the ffmpeg line and before the
    // buttons.
    column->Insert(column->GetItemCount() - 1, m_hardwareText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    RefitAround();
    // Opened while the probe still runs: its end shows here too.
    m_probe = EncoderProbe::ForProgram();
    if (!m_probe->IsDone())
        m_probeListener = m_probe->Subscribe([this] {
            // The finished report can change the height of the text, so the box is fitted and
            // centred again.
            m_hardwareText->SetLabel(HardwareEncodersText());
            RefitAround();
        });
}

void AboutDialog::RefitAround()
{
    m_imagePanel->InvalidateBestSize();
    m_imagePanel->Layout();
    GetSizer()->Fit(this);
    Centre(wxBOTH);
}

wxString AboutDialog::FfmpegInUse()
{
    // Kept for the life of the program and keyed by path. PATH is read again on each call, so a
    // change there can lead to another entry, but an ffmpeg replaced at the same path keeps the
    // text first found.
    static std::map<wxString, wxString> known;
    wxString pathList;
    wxGetEnv("PATH", &pathList);
    const wxString path = FindExecutableOnPath("ffmpeg", pathList);
    auto found = known.find(path);
    if (found != known.end())
        return found->second;
    wxString version;
    // wxExecute splits its command line itself: a path it could not quote
    // is not run.
    if (!path.empty() && !path.Contains("\"") && !path.Contains("\\"))
    {
        wxArrayString output, errors;
        // wxEXEC_NOEVENTS keeps events from being dispatched during the wait, so nothing re-enters
        // the dialog while it is being built. A non-zero exit or no output leaves the version
        // empty.
        if (wxExecute("\"" + path + "\" -version", output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS) == 0 &&
            !output.empty())
            version = FfmpegVersionLine(wxJoin(output, '\n'));
    }
    // Failures are remembered too, including the empty path when no ffmpeg is found.
    return known[path] = FfmpegInUseText(path, version);
}

void AboutDialog::OnInitDialog(wxInitDialogEvent& event)
{
    if (m_splashMode)
    {
        m_okButton->Hide();
        Centre(wxBOTH | wxCENTRE_ON_SCREEN);
        StartSplashTimer();
    }
    event.Skip();
}

void AboutDialog::OnTimer(wxTimerEvent& event)
{
    if (m_splashTimer)
    {
        m_splashTimer->Stop();
        delete m_splashTimer;
        m_splashTimer = nullptr;
    }
    // EndModal is valid only inside a modal loop; a splash from ShowSplash has none and is just
    // hidden.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
    if (m_splashEnded)
    {
        // Called last: the handler may destroy this dialog.
        const std::function<void()> ended = std::move(m_splashEnded);
        m_splashEnded = nullptr;
        ended();
    }
    event.Skip();
}

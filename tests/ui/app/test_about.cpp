// The About box: as a splash it closes itself, as the About command's box it
// waits for OK; its texts, and how it looks over its painted gradient.

#include "tests/support/guiharness.h"

#include "ui/app/aboutdialog.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/imagepanel.h"
#include "ui/app/mainapp.h"
#include "ui/widgets/transparentstatictext.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
bool IsAbout(wxDialog* dialog)
{
    return dynamic_cast<AboutDialog*>(dialog) != nullptr;
}

// Runs `action` once after `ms` milliseconds, from the event loop that is
// running then (the dialog's modal loop).
class OneShot : public wxTimer
{
public:
    OneShot(int ms, std::function<void()> action) : m_action(std::move(action))
    {
        StartOnce(ms);
    }
    void Notify() override { m_action(); }

private:
    std::function<void()> m_action;
};

// The dialog as the application builds it, with its own six texts.
std::unique_ptr<AboutDialog> MakeAbout(wxWindow* parent, const wxString& buildNote = "",
                                       const wxString& extraLine = "")
{
    MainApp& app = wxGetApp();
    return std::make_unique<AboutDialog>(parent, app.m_name, app.m_nameVersion, app.m_rightsNotice,
                                         app.m_licence, buildNote, extraLine);
}

// Ends a modal loop that would otherwise never end, so a broken dialog
// fails the test instead of hanging it.
const int kSafetyMs = 15000;

TEST(AboutDialog, SplashClosesItselfAfterASecondWithoutButtonCentredOnScreen)
{
    AllowRealModal allow(IsAbout);
    // At start-up the parent is the main window, still hidden.
    wxFrame* hidden = new wxFrame(nullptr, wxID_ANY, "hidden parent");
    auto splash = MakeAbout(hidden);
    splash->m_splashMode = true;

    bool seen = false;
    bool okShown = true;
    bool decorated = true;
    int band = -1;
    wxRect rect;
    wxTheApp->CallAfter([&] {
        seen = splash->IsShown() && splash->IsModal();
        okShown = splash->m_okButton->IsShown();
        decorated = IsWindowDecorated(splash.get());
        rect = splash->GetScreenRect();
        // Below the licence only its own border: no room kept for a button.
        band = splash->m_imagePanel->GetClientSize().y - splash->m_licenceText->GetRect().GetBottom() - 1;
    });
    bool rescued = false;
    OneShot safety(kSafetyMs, [&] {
        rescued = true;
        splash->EndModal(wxID_CANCEL);
    });

    const wxLongLong start = wxGetLocalTimeMillis();
    const int result = splash->ShowModal();
    const wxLongLong elapsed = wxGetLocalTimeMillis() - start;

    EXPECT_FALSE(rescued) << "the splash did not close by itself";
    EXPECT_EQ(result, wxID_OK);
    EXPECT_GE(elapsed.GetValue(), 950) << "closed before its second was up";
    EXPECT_TRUE(seen);
    EXPECT_FALSE(okShown);
    EXPECT_FALSE(decorated) << "the splash has a title bar";
    EXPECT_LE(band, 10);
    EXPECT_EQ(splash->m_ffmpegText, nullptr) << "the splash must not wait for ffmpeg";
    EXPECT_EQ(splash->m_splashTimer, nullptr);

    const wxRect screen = wxDisplay(splash.get()).GetGeometry();
    const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const wxPoint screenCentre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    EXPECT_LE(std::abs(centre.x - screenCentre.x), 2) << rect.x << "," << rect.y;
    EXPECT_LE(std::abs(centre.y - screenCentre.y), 2) << rect.x << "," << rect.y;

    splash.reset();
    hidden->Destroy();
    PumpEvents();
}

TEST(AboutDialog, AboutBoxStaysUntilOkIsPressed)
{
    AllowRealModal allow(IsAbout);
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    auto about = MakeAbout(parent);

    bool stillShown = false;
    bool okShown = false;
    bool decorated = false;
    bool timerRunning = true;
    int iconWidth = 0;
    OneShot press(1500, [&] {
        stillShown = about->IsShown() && about->IsModal();
        okShown = about->m_okButton->IsShown();
        decorated = IsWindowDecorated(about.get());
        timerRunning = about->m_splashTimer && about->m_splashTimer->IsRunning();
        iconWidth = about->GetIcon().IsOk() ? about->GetIcon().GetWidth() : 0;
        // The user's click on OK.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(about->m_okButton);
        wxPostEvent(about->m_okButton, click);
    });
    bool rescued = false;
    OneShot safety(kSafetyMs, [&] {
        rescued = true;
        about->EndModal(wxID_CANCEL);
    });

    EXPECT_EQ(about->ShowModal(), wxID_OK);
    EXPECT_FALSE(rescued) << "OK did not close the box";
    EXPECT_TRUE(stillShown) << "the box closed by itself";
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(decorated);
    EXPECT_EQ(iconWidth, 32) << "the program's icon";
    // The ffmpeg in use, below the licence.
    ASSERT_NE(about->m_ffmpegText, nullptr);
    EXPECT_TRUE(about->m_ffmpegText->GetLabel().StartsWith("ffmpeg in use: /"));
    EXPECT_GT(about->m_ffmpegText->GetPosition().y, about->m_licenceText->GetRect().GetBottom());
    EXPECT_LT(about->m_ffmpegText->GetRect().GetBottom(), about->m_okButton->GetPosition().y);
    EXPECT_FALSE(timerRunning);
    EXPECT_EQ(about->GetTitle(), "About Quorvid...");

    about.reset();
    parent->Destroy();
    PumpEvents();
}

// The text children of the panel, by label.
TransparentStaticText* FindText(AboutDialog& dialog, const wxString& label)
{
    for (wxWindow* child : dialog.m_imagePanel->GetChildren())
    {
        auto* text = dynamic_cast<TransparentStaticText*>(child);
        if (text && text->GetLabel() == label)
            return text;
    }
    return nullptr;
}

TEST(AboutDialog, BuildNoteAndExtraLine)
{
    struct Case
    {
        const char* what;
        wxString buildNote;
        wxString extraLine;
        wxString buildLine;
    };
    const Case cases[] = {
        {"plain", "", "", "  Build: Linux, GTK 3, wxWidgets " wxVERSION_NUM_DOT_STRING},
        {"with note and extra line", " (debug)", "Thanks to our testers",
         "  Build: Linux, GTK 3, wxWidgets " wxVERSION_NUM_DOT_STRING " (debug)"},
        // Texts are styled through markup: these must still show as typed.
        {"markup characters", "", "Tom & Jerry <tests> &amp; 50%",
         "  Build: Linux, GTK 3, wxWidgets " wxVERSION_NUM_DOT_STRING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto about = MakeAbout(nullptr, c.buildNote, c.extraLine);
        EXPECT_EQ(about->m_buildLine, c.buildLine);
        ASSERT_NE(about->m_buildText, nullptr);
        EXPECT_EQ(about->m_buildText->GetLabel(), c.buildLine);
        EXPECT_EQ(about->m_nameText->GetLabel(), "Quorvid 2.0");
        EXPECT_NE(FindText(*about, "by BRINDLECOT SOFTWARE"), nullptr);
        EXPECT_EQ(about->m_licenceText->GetLabel(), wxGetApp().m_licence);

        TransparentStaticText* extra = FindText(*about, c.extraLine.empty() ? wxString("Thanks to our testers")
                                                                             : c.extraLine);
        if (c.extraLine.empty())
        {
            EXPECT_EQ(extra, nullptr);
            continue;
        }
        // What a screen reader reads is what the label shows.
        EXPECT_EQ(Accessibility::GetName(extra), c.extraLine);
        ASSERT_NE(extra, nullptr);
        EXPECT_TRUE(extra->GetWindowStyleFlag() & wxALIGN_CENTRE_HORIZONTAL);
        // Between the maker's column and the licence.
        EXPECT_GT(extra->GetPosition().y, about->m_rightsText->GetRect().GetBottom());
        EXPECT_LT(extra->GetRect().GetBottom(), about->m_licenceText->GetPosition().y);
    }
}

TEST(AboutDialog, FfmpegInUseIsReadOnceFromTheFirstOnPath)
{
    // A stand-in that answers -version and counts how often it is asked.
    TempDir bin;
    const std::string count = bin / "count";
    WriteFile(bin / "ffmpeg", "#!/bin/sh\necho x >>'" + count +
                                  "'\necho 'ffmpeg version 9.9-test Copyright (c) the testers'\necho 'built with sh'\n");
    chmod((bin / "ffmpeg").c_str(), 0755);
    wxString savedPath;
    wxGetEnv("PATH", &savedPath);
    wxSetEnv("PATH", wxString::FromUTF8(bin.path()) + ":" + savedPath);

    EXPECT_EQ(AboutDialog::FfmpegInUse(), wxString::FromUTF8("ffmpeg in use: " + (bin / "ffmpeg") +
                                                             "\nffmpeg version 9.9-test Copyright (c) the testers"));
    AboutDialog::FfmpegInUse();
    EXPECT_EQ(ReadFile(count), "x\n");  // asked once

    TempDir none;
    wxSetEnv("PATH", wxString::FromUTF8(none.path()));
    EXPECT_EQ(AboutDialog::FfmpegInUse(), "ffmpeg in use: none found on PATH");
    wxSetEnv("PATH", savedPath);
}

// What the screen shows of a window's client area, read back from the X
// server with ImageMagick's import (GTK 3 gives wxScreenDC no pixels).
wxImage Grab(wxWindow* window, const TempDir& tmp)
{
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    const std::string file = tmp / "grab.png";
    if (wxFileExists(wxString::FromUTF8(file)))
        wxRemoveFile(wxString::FromUTF8(file));
    const std::string geometry =
        wxString::Format("%dx%d+%d+%d", area.width, area.height, area.x, area.y).ToStdString();
    const char* argv[] = {"import", "-window", "root", "-crop", geometry.c_str(), "+repage",
                          file.c_str(), nullptr};
    wxExecute(const_cast<char**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS);
    wxImage image;
    if (wxFileExists(wxString::FromUTF8(file)))
        image.LoadFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
    return image;
}

bool Near(const wxImage& image, int x, int y, int r, int g, int b, int tolerance = 3)
{
    return std::abs(image.GetRed(x, y) - r) <= tolerance &&
           std::abs(image.GetGreen(x, y) - g) <= tolerance &&
           std::abs(image.GetBlue(x, y) - b) <= tolerance;
}

TEST(AboutDialog, GradientFillsThePanelAndTextsHaveNoBoxes)
{
    TempDir tmp;
    auto about = MakeAbout(nullptr, "", "Thanks to our testers");
    about->Show();
    wxImagePanel* panel = about->m_imagePanel;
    const wxSize size = panel->GetClientSize();
    ASSERT_GT(size.x, 33);
    ASSERT_GT(size.y, 211);

    // Top and bottom rows hold no control (their borders are empty).
    wxImage shot;
    const bool painted = WaitFor([&] {
        about->Update();
        shot = Grab(panel, tmp);
        return shot.IsOk() && shot.GetSize() == size && Near(shot, size.x / 2, 0, 51, 72, 135) &&
               Near(shot, size.x / 2, size.y - 1, 0, 15, 56);
    });
    ASSERT_TRUE(painted) << "the panel never showed its gradient";
    for (int x : {0, size.x / 3, size.x - 1})
    {
        EXPECT_TRUE(Near(shot, x, 0, 51, 72, 135)) << "top, x " << x;
        EXPECT_TRUE(Near(shot, x, size.y - 1, 0, 15, 56)) << "bottom, x " << x;
    }

    // Around the letters of every text the gradient shows: every pixel of a
    // text's rectangle is the gradient's colour in that row (the same all
    // along a row, so the panel's left edge gives it), the text's colour, or
    // a blend of the two at the edges of letters. A box of any other colour
    // behind the letters would show up as pixels off that line.
    for (wxWindow* child : panel->GetChildren())
    {
        auto* text = dynamic_cast<TransparentStaticText*>(child);
        if (!text)
            continue;
        SCOPED_TRACE(text->GetLabel().utf8_string());
        EXPECT_TRUE(text->HasFlag(wxTRANSPARENT_WINDOW));
        const wxColour fg = text->GetForegroundColour();
        const wxRect rect = text->GetRect();
        ASSERT_TRUE(wxRect(size).Contains(rect));
        int offLine = 0;
        int inked = 0;
        for (int y = rect.y; y <= rect.GetBottom(); ++y)
        {
            const double bg[3] = {double(shot.GetRed(0, y)), double(shot.GetGreen(0, y)),
                                  double(shot.GetBlue(0, y))};
            const double d[3] = {fg.Red() - bg[0], fg.Green() - bg[1], fg.Blue() - bg[2]};
            const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            for (int x = rect.x; x <= rect.GetRight(); ++x)
            {
                const double p[3] = {double(shot.GetRed(x, y)), double(shot.GetGreen(x, y)),
                                     double(shot.GetBlue(x, y))};
                double t = ((p[0] - bg[0]) * d[0] + (p[1] - bg[1]) * d[1] + (p[2] - bg[2]) * d[2]) / len2;
                t = std::min(1.0, std::max(0.0, t));
                double worst = 0;
                for (int i = 0; i < 3; ++i)
                    worst = std::max(worst, std::abs(p[i] - (bg[i] + t * d[i])));
                if (worst > 8)
                    ++offLine;
                if (t > 0.8)
                    ++inked;
            }
        }
        EXPECT_EQ(offLine, 0) << "pixels that are neither gradient nor letters";
        EXPECT_GT(inked, 10) << "no letters in the text's colour";
    }
    about.reset();
    PumpEvents();
}
} // namespace

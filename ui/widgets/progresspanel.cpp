#include "ui/widgets/progresspanel.h"

#include "ui/widgets/accessibility.h"

#include "engine/ffmpeg/ffmpegprogress.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <cmath>

ProgressPanel::ProgressPanel(wxWindow* parent, wxWindowID id) : wxPanel(parent, id), m_timer(this)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Ellipsized in the middle: a long name keeps its start and extension.
    m_fileText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    sizer->Add(m_fileText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL | wxGA_SMOOTH | wxGA_PROGRESS);
    m_gauge->SetName("Batch progress");
    Accessibility::SetName(m_gauge, _("Batch progress"));
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // Its sizer gives it the row's width: a new text needs no new layout.
    m_timeText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE);
    row->Add(m_timeText, 1, wxALIGN_CENTER_VERTICAL);
    m_stopButton = new wxButton(this, wxID_STOP, _("Stop"));
    m_stopButton->SetToolTip(_("Stop the job; press again to stop at once"));
    // No mnemonic: every letter of the window's own is taken already.
    Accessibility::SetName(m_stopButton, _("Stop the job"), _("Press again to stop at once"));
    row->Add(m_stopButton, 0, wxLEFT, 5);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(sizer);

    m_stopButton->Bind(wxEVT_BUTTON, &ProgressPanel::OnStop, this);
    Bind(wxEVT_TIMER, &ProgressPanel::OnTimer, this);
    m_stopButton->Disable();
}

ProgressPanel::~ProgressPanel()
{
    m_timer.Stop();
}

void ProgressPanel::Start(const BatchEstimator* estimator, std::function<double()> clock)
{
    m_estimator = estimator;
    m_clock = clock ? std::move(clock) : std::function<double()>(SteadySeconds);
    m_stopPresses = 0;
    m_stopButton->SetLabel(_("Stop"));
    m_stopButton->Enable();
    m_fileText->SetLabel(wxEmptyString);
    m_fileTextPending = false;
    m_fileShown = false;
    m_gauge->SetValue(0);
    ReadEstimator();
    m_timer.Start(kRefreshMs);
}

void ProgressPanel::SetCurrentFile(size_t n, size_t count, const wxString& name)
{
    // No mnemonics in a file name.
    m_pendingFileText = wxString::Format(_("File %zu of %zu: "), n, count) + name;
    m_pendingFileText.Replace("&", "&&");
    m_pendingFileName = name;
    m_fileTextPending = true;
    // Shown with the next refresh, in the same redraw as the bar and the
    // times: when short files go by, or several run at once, laying out
    // each name as it comes costs the window more than it tells anyone.
    // The job's first name shows at once.
    if (!m_timer.IsRunning() || !m_fileShown)
        ShowPendingFile();
}

void ProgressPanel::ShowPendingFile()
{
    if (!m_fileTextPending)
        return;
    m_fileTextPending = false;
    m_fileText->SetLabel(m_pendingFileText);
    m_fileText->SetToolTip(m_pendingFileName);
    m_fileShown = true;
}

void ProgressPanel::Finish()
{
    ReadEstimator();
    m_timer.Stop();
    m_estimator = nullptr;
    m_stopButton->Disable();
}

void ProgressPanel::ReadEstimator()
{
    ShowPendingFile();
    if (!m_estimator)
        return;
    const double now = m_clock();
    const double fraction = m_estimator->BatchFraction();
    m_indeterminate = fraction < 0;
    if (m_indeterminate)
        m_gauge->Pulse();
    else
        m_gauge->SetValue(static_cast<int>(std::lround(fraction * kGaugeRange)));
    const double left = m_estimator->TimeLeft(now);
    wxString text = wxString::Format(_("Elapsed %s"), FormatSpan(m_estimator->Elapsed(now)));
    text << "   " << wxString::Format(_("Time left %s"), left < 0 ? _("unknown") : FormatSpan(left));
    if (!m_indeterminate)
        text << wxString::Format("   (%d %%)", static_cast<int>(std::floor(fraction * 100)));
    if (text != m_timeText->GetLabel())
        m_timeText->SetLabel(text);
}

void ProgressPanel::PressStop()
{
    if (!m_stopButton->IsEnabled())
        return;
    ++m_stopPresses;
    const bool force = m_stopPresses > 1;
    if (force)
        m_stopButton->Disable();
    else
        m_stopButton->SetLabel(_("Stopping..."));
    if (m_stop)
        m_stop(force);
}

void ProgressPanel::OnStop(wxCommandEvent&)
{
    PressStop();
}

void ProgressPanel::OnTimer(wxTimerEvent&)
{
    ReadEstimator();
}

wxString ProgressPanel::GetFileText() const
{
    wxString text = m_fileText->GetLabel();
    text.Replace("&&", "&");
    return text;
}

wxString ProgressPanel::GetTimeText() const
{
    return m_timeText->GetLabel();
}

int ProgressPanel::GetGaugeValue() const
{
    return m_gauge->GetValue();
}

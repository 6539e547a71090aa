#include "ui/widgets/whendonewindow.h"

#include "ui/app/resources.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
const int kTickMs = 1000;
}

WhenDoneWindow::WhenDoneWindow(wxWindow* over, WhenDoneAction action, const wxString& summary, int seconds,
                               std::function<void()> due)
    // No parent: a window that belongs to another is never raised above
    // the program the user is working in. Above every window instead, so
    // the count is seen wherever the user is; in the taskbar, so it can be
    // found again.
    : wxFrame(nullptr, wxID_ANY, _("When done"), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP, "whendone"),
      m_action(action), m_left(seconds), m_due(std::move(due)), m_summaryText(summary), m_timer(this)
{
    SetIcon(LoadResourceIcon("programicon"));
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // As text, not as a label: a file name's '&' is no mnemonic. Long lines
    // wrap rather than widen the window past the screen.
    m_summary = new wxStaticText(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "summary");
    m_summary->SetLabelText(summary);
    m_summary->Wrap(FromDIP(520));
    sizer->Add(m_summary, 0, wxALL, 12);
    m_countdown = new wxStaticText(panel, wxID_ANY, CountdownText(action, seconds), wxDefaultPosition,
                                   wxDefaultSize, 0, "countdown");
    wxFont bold = m_countdown->GetFont();
    bold.MakeBold();
    m_countdown->SetFont(bold);
    sizer->Add(m_countdown, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    m_cancelButton = new wxButton(panel, wxID_CANCEL, _("&Cancel"));
    sizer->Add(m_cancelButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    panel->SetSizer(sizer);
    sizer->SetSizeHints(this);
    // Wide enough for the countdown's longest line, so that it never jumps.
    SetMinClientSize(wxSize(std::max(GetClientSize().x, 360), GetClientSize().y));
    SetClientSize(GetMinClientSize());

    m_cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
    Bind(wxEVT_TIMER, &WhenDoneWindow::OnTick, this);
    if (over)
    {
        const wxRect area = over->GetScreenRect();
        const wxSize size = GetSize();
        Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
    }
    else
    {
        Centre();
    }
}

void WhenDoneWindow::Start()
{
    // Never takes the focus from what the user is doing.
    ShowWithoutActivating();
    m_timer.Start(kTickMs);
}

void WhenDoneWindow::Cancel()
{
    m_timer.Stop();
    m_due = nullptr;
    Destroy();
}

wxString WhenDoneWindow::Summary() const
{
    return m_summaryText;
}

wxString WhenDoneWindow::CountdownLine() const
{
    return m_countdown->GetLabel();
}

void WhenDoneWindow::OnTick(wxTimerEvent&)
{
    --m_left;
    ShowLeft();
    if (m_left > 0)
        return;
    m_timer.Stop();
    std::function<void()> due;
    due.swap(m_due);
    Destroy();
    if (due)
        due();
}

void WhenDoneWindow::ShowLeft()
{
    m_countdown->SetLabel(CountdownText(m_action, m_left));
}

// The main window's size: it opens at its natural size where the screen
// has room for it (else as large as the screen, its content scrolling) and
// can be resized and maximised from there; what it gains goes to the input
// list: the first size shows a batch's worth of its rows where the screen
// has room for them.
#include "ui/widgets/accessibility.h"
#include "ui/mainwindow/mainframe.h"
#include "ui/widgets/inputlist.h"

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

void MainFrame::FitToScreen()
{
    auto* scroller = static_cast<wxScrolledWindow*>(m_panel);
    scroller->SetScrollRate(0, 0);
    m_panel->Layout();
    m_panel->GetSizer()->Fit(m_panel);
    Layout();
    GetSizer()->Fit(this);
    // What the controls need; GTK has already cut the frame's own size down
    // to the screen.
    const wxSize natural = ClientToWindowSize(GetSizer()->GetMinSize());

    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    if (natural.x <= area.width && natural.y <= area.height)
    {
        SetWindowResizable(this, true);
        Centre(wxBOTH);
        // Never smaller than what the controls need. Only once the window is
        // on screen does wx know its title bar, which a size in window terms
        // would include: the client size is set instead.
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            if (event.IsShown())
                CallAfter([this] {
                    const wxSize content = GetSizer()->GetMinSize();
                    SetMinClientSize(content);
                    SetClientSize(content);
                    GrowToShowTheBatch();
                });
            event.Skip();
        });
        BindArrangeForWidth();
        return;
    }

    // Too large for this screen (a small one, or a large scale factor): the
    // user scrolls to whatever does not show.
    scroller->SetScrollRate(10, 10);
    KeepScrollbarsVisible(scroller);
    scroller->FitInside();
    // Room for the vertical scroll bar where there is, so that only the
    // height scrolls.
    const int scrollbar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // GTK's text fields ask for a few pixels more once the window is shown
    // at a scale factor: some room to spare keeps the right edge whole.
    const int spare = 4 * GetCharWidth();
    const wxSize size(std::min(natural.x + std::max(scrollbar, 0) + spare, area.width),
                      std::min(natural.y, area.height));
    SetMinSize(wxSize(std::min(GetMinWidth(), size.x), std::min(200, size.y)));
    SetSize(wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x, size.y));
    Layout();
    SetWindowResizable(this, true);
    // GTK takes the size of a window made resizable after its creation only
    // once the window is on screen.
    const wxRect placed = GetRect();
    Bind(wxEVT_SHOW, [this, placed](wxShowEvent& event) {
        if (event.IsShown())
            CallAfter([this, placed] { SetSize(placed); });
        event.Skip();
    });
    BindArrangeForWidth();
}

void MainFrame::BindArrangeForWidth()
{
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        ArrangeForWidth();
        event.Skip();
    });
}

namespace
{
// What a title bar may take above the window.
const int kTitleBarRoom = 40;
} // namespace

void MainFrame::GrowToShowTheBatch()
{
    // The frame's decorations are known now that it is on screen; where no
    // window manager has told its title bar yet, 40 pixels are kept for one.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize frameParts = GetSize() - GetClientSize();
    const int bars = GetMenuBar()->GetSize().y + GetStatusBar()->GetSize().y;
    const int titleSpare = std::max(0, kTitleBarRoom - (frameParts.y - bars));
    const wxSize room = area.GetSize() - frameParts - wxSize(0, titleSpare);
    wxSize client = GetClientSize();
    // Process Type and Specifications side by side leave the list their
    // height.
    if (SideBySideWidth() <= room.x)
        client.x = std::max(client.x, SideBySideWidth());
    SetClientSize(client);
    ArrangeForWidth();
    Layout();
    InputFileList* list = m_inputFilesPanel->InputFilesList();
    const int missing = list->HeightForRows(kFirstRows) - list->GetSize().y;
    if (missing > 0)
        client.y = std::max(client.y, std::min(client.y + missing, room.y));
    SetClientSize(client);
    // Centred by the size it is going to have: with a window manager the
    // frame's own size follows only later.
    const wxSize outer = client + frameParts;
    Move(area.x + (area.width - outer.x) / 2, area.y + std::max(0, (area.height - outer.y - titleSpare) / 2));
}

int MainFrame::SideBySideWidth() const
{
    // Side by side, Process Type is only as wide as its longest label: the
    // segment's times go under its line.
    const bool timesUnder = m_jobKindPanel->SegmentTimesUnder();
    m_jobKindPanel->ArrangeSegmentRow(true);
    int sideBySide = 0;
    for (wxSizerItem* group : m_middleRow->GetChildren())
        sideBySide += group->CalcMin().x;
    m_jobKindPanel->ArrangeSegmentRow(timesUnder);
    return sideBySide + 40;
}

void MainFrame::ArrangeForWidth()
{
    if (!m_middleRow)
        return;
    // The frame's size is already the new one when its size event comes;
    // the panel's follows only with the layout after it.
    const bool wide = GetClientSize().x >= SideBySideWidth();
    const int orientation = wide ? wxHORIZONTAL : wxVERTICAL;
    if (m_middleRow->GetOrientation() == orientation)
        return;
    m_middleRow->SetOrientation(orientation);
    m_jobKindPanel->ArrangeSegmentRow(wide);
    // Side by side Process Type keeps its width and Specifications, whose
    // fields use it, takes the rest (equal shares would make wx ask twice
    // the wider group's width); one above the other each keeps its natural
    // height.
    m_middleRow->GetItem(size_t(1))->SetProportion(wide ? 1 : 0);
    m_panel->Layout();
    // The group's own times move within it even where its size stays.
    m_jobKindPanel->Layout();
}

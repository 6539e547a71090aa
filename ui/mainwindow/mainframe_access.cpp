// What makes the main window usable without a mouse and with a screen
// reader: names of controls, labels linked to their fields, group titles,
// keyboard shortcuts, and a run condition that follows every text change.
#include "ui/widgets/accessibility.h"
#include "ui/widgets/inputlist.h"
#include "ui/mainwindow/mainframe.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

namespace
{
void AllGroups(wxWindow* parent, std::vector<wxStaticBox*>& boxes)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            boxes.push_back(box);
        AllGroups(child, boxes);
    }
}
} // namespace

void MainFrame::SetUpAccessibility()
{
    namespace A = Accessibility;

    m_inputFilesPanel->SetUpAccessibility();
    m_outputFolderPanel->SetUpAccessibility();

    // Fields are named after their labels; the group title labels the two
    // fields that have no label of their own.
    m_jobKindPanel->SetUpAccessibility();
    m_switchesPanel->SetUpAccessibility();
    m_executionPanel->SetUpAccessibility();
    // wx links each label and group title to the control created after it
    // (so the start time's label named the end time's field), and does so
    // again whenever it recomputes the tab order at idle time: the right
    // links are checked, and restored, at idle time too.
    auto relink = [this]() {
        bool changed = m_jobKindPanel->RelinkLabels();
        changed |= m_inputFilesPanel->RelinkLabels();
        changed |= m_switchesPanel->RelinkLabels();
        changed |= m_outputFolderPanel->RelinkLabels();
        changed |= m_executionPanel->RelinkLabels();
        std::vector<wxStaticBox*> boxes;
        AllGroups(m_panel, boxes);
        for (wxStaticBox* box : boxes)
            changed |= A::LabelGroup(box);
        return changed;
    };
    relink();
    Bind(wxEVT_IDLE, [relink](wxIdleEvent& event) {
        if (relink())
            event.RequestMore();
        event.Skip();
    });
    BindKeys();
    KeepFocusAcrossMessageBoxes();
    FollowTextChanges();
}

void MainFrame::BindKeys()
{
    // Ctrl+Q quits as in other programs; F1 opens ffmpeg's manual when it
    // was found (the same as the ffmpeg Help button).
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_CTRL, 'Q', wxID_EXIT),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, wxID_HELP),
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(keys), keys));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(false); }, wxID_EXIT);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (m_executionPanel->IsHelpEnabled())
            OnHelp(event);
    }, wxID_HELP);
}

void MainFrame::KeepFocusAcrossMessageBoxes()
{
    // A message box shown after a handler has returned (the log's boxes,
    // at idle time) takes the focus away as the job's own dialogs do: when
    // the window is active again and nothing in it has the focus, the
    // control that last had it gets it back.
    auto lastFocus = std::make_shared<wxWeakRef<wxWindow>>();
    Bind(wxEVT_CHILD_FOCUS, [lastFocus](wxChildFocusEvent& event) {
        *lastFocus = wxWindow::FindFocus();
        event.Skip();
    });
    Bind(wxEVT_ACTIVATE, [this, lastFocus](wxActivateEvent& event) {
        if (event.GetActive())
            CallAfter([this, lastFocus] {
                wxWindow* focus = wxWindow::FindFocus();
                wxWindow* last = lastFocus->get();
                if ((!focus || wxGetTopLevelParent(focus) != this) && last && last->IsShownOnScreen() &&
                    last->IsEnabled())
                    last->SetFocus();
            });
        event.Skip();
    });

}

void MainFrame::FollowTextChanges()
{
    // Enter in a field finishes typing; it never starts a job.
    Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});

    // The run condition follows each change of a text at once. Update-UI
    // events come only when the window goes idle after an input event, and
    // a text set by a screen reader (over D-Bus) is not such an event. The
    // update runs just after the change, not inside it: a text changed by
    // TransferDataToWindow must not copy the controls not yet transferred
    // back into the settings.
    auto pending = std::make_shared<bool>(false);
    auto follow = [this, pending](wxCommandEvent& event) {
        if (IsShown() && !*pending)
        {
            *pending = true;
            CallAfter([this, pending] {
                *pending = false;
                if (m_executionPanel)
                    m_executionPanel->UpdateRunButtons();
            });
        }
        event.Skip();
    };
    Bind(wxEVT_TEXT, follow);
    Bind(wxEVT_COMBOBOX, follow);
}

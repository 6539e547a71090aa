// The "When done:" choice: what logind permits, the countdown after a job
// that ran to its end, and the action itself.
#include "ui/mainwindow/jobcontroller.h"

#include "ui/desktop/sessionactions.h"
#include "ui/mainwindow/executionpanel.h"
#include "ui/widgets/whendonewindow.h"

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/window.h>

// Takes the choice of what follows a job from offer to action. The session's answer fills
// m_whenDoneOffered and the panel's choices in the same order, so a selection index stands for an
// action. A countdown window is given that action and performs it through its callback; cancelling
// goes through the weak reference kept to that window.
void JobController::SetUpWhenDone()
{
    m_sessionActions.reset(new SessionActions);
    // Asked at once, answered whenever logind gets to it; until then only
    // doing nothing and quitting are offered.
    m_sessionActions->QueryCapabilities([this](bool logindAnswered, bool canSuspend, bool canPowerOff) {
        OfferWhenDone(OfferedActions(canSuspend, canPowerOff));
        m_execution.SetWhenDoneTip(WhenDoneTip(logindAnswered, canSuspend, canPowerOff));
    });
}

void JobController::OfferWhenDone(const std::vector<WhenDoneAction>& actions)
{
    const WhenDoneAction chosen = m_whenDoneOffered.empty() ? WhenDoneAction::Nothing : ChosenWhenDone();
    // Replaced only after the choice was read, as the selection's index counts in the old list. An
    // action still offered stays selected wherever it has moved; one that is gone falls back to
    // entry 0.
    m_whenDoneOffered = actions;
    wxArrayString labels;
    int selection = 0;
    for (size_t i = 0; i < actions.size(); ++i)
    {
        labels.push_back(ActionLabel(actions[i]));
        if (actions[i] == chosen)
            selection = static_cast<int>(i);
    }
    m_execution.SetWhenDoneChoices(labels, selection);
}

WhenDoneAction JobController::ChosenWhenDone() const
{
    const int selection = m_execution.WhenDoneSelection();
    // A negative selection is ruled out first: the cast would turn it into a huge index.
    if (selection < 0 || size_t(selection) >= m_whenDoneOffered.size())
        return WhenDoneAction::Nothing;
    return m_whenDoneOffered[size_t(selection)];
}

WhenDoneWindow* JobController::GetWhenDoneWindow() const
{
    // The weak reference turns null once the window is destroyed; the cast holds because only
    // StartWhenDone stores a window in it.
    return static_cast<WhenDoneWindow*>(m_whenDoneWindow.get());
}

void JobController::StartWhenDone(WhenDoneAction action, const wxString& summary)
{
    CancelWhenDone();
    WhenDoneWindow* window =
        new WhenDoneWindow(m_window.AsWindow(), action, summary, m_whenDoneSeconds, [this, action] { DoWhenDone(action); });
    m_whenDoneWindow = window;
    window->Start();
}

void JobController::CancelWhenDone()
{
    if (WhenDoneWindow* window = GetWhenDoneWindow())
        window->Cancel();
    m_whenDoneWindow = nullptr;
}

void JobController::DoWhenDone(WhenDoneAction action)
{
    if (action == WhenDoneAction::Quit)
    {
        // As the Quit button does.
        m_window.AsWindow()->Close(false);
        return;
    }
    const wxString failure = action == WhenDoneAction::Suspend ? _("The computer could not be suspended:\n%s")
                                                               : _("The computer could not be powered off:\n%s");
    // The text is captured by value, so the callback does not depend on this call's locals.
    m_sessionActions->Perform(action, [failure](const wxString& error) { wxLogError(failure, error); });
}

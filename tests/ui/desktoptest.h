#ifndef QUORVID_TESTS_DESKTOPTEST_H
#define QUORVID_TESTS_DESKTOPTEST_H

// Shared by the tests of what a job asks of the desktop: stand-in services
// that record every call, started before a fresh window that asks them at
// start-up as the program does; a job started without waiting for its end.

#include "ui/widgets/whendonewindow.h"
#include "tests/ui/jobtest.h"
#include "tests/support/desktopservices.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <memory>
#include <sstream>

// One private system bus for the whole binary, in place before any window
// asks for the system bus.
inline PrivateSystemBus& SystemBus()
{
    static PrivateSystemBus bus;
    return bus;
}

// A recorded call's fields.
inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

class DesktopTest : public ExecuteTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SystemBus().IsOk()) << "no private system bus (dbus-daemon)";
        ExecuteTest::SetUp();
        out = tmp / "out";
        MakeFolder(out);
    }

    void TearDown() override
    {
        ExecuteTest::TearDown();
        services.reset();
    }

    // Starts the stand-ins (none for an empty list) and a fresh window.
    void Begin(const std::vector<std::string>& options)
    {
        if (frame)
            frame->Destroy();
        frame = nullptr;
        PumpEvents();
        services.reset();
        services.reset(new DesktopServices(QUORVID_DESKTOP_SERVICES, options));
        ASSERT_TRUE(services->IsReady()) << "the stand-in services did not start";
        frame = new MainFrame;
        wxTheApp->SetTopWindow(frame);
        frame->Show(true);
        PumpEvents();
        SetOutputFolder(out);
    }

    static std::vector<std::string> Logind(std::vector<std::string> more = {})
    {
        std::vector<std::string> options{"--logind", SystemBus().Address()};
        options.insert(options.end(), more.begin(), more.end());
        return options;
    }

    // One input clip of `seconds`, the job's settings.
    void OneClip(double seconds, const std::string& outputSpec, const std::string& switches)
    {
        const std::string clip = tmp / "clip.mp4";
        if (!FileExists(clip) || ProbeDuration(clip) < seconds - 0.2 || ProbeDuration(clip) > seconds + 0.2)
            MakeClip(clip, seconds);
        SetInputs({clip});
        Settings(outputSpec, switches);
    }

    // Presses Execute and returns at once; the job runs on in the event loop.
    void StartExecute()
    {
        log->Clear();
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(frame->Execution().ExecuteButton());
        frame->Execution().ExecuteButton()->ProcessWindowEvent(event);
    }

    bool WaitForJobEnd() { return WaitFor([this] { return !frame->IsJobRunning(); }, 120000); }

    // The entries of the "When done:" choice.
    std::vector<std::string> Offered() const
    {
        std::vector<std::string> entries;
        wxChoice* choice = frame->Execution().WhenDoneChoice();
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            entries.push_back(U(choice->GetString(i)));
        return entries;
    }

    // Picks `action` in the choice as a user would, once it is offered.
    void Choose(WhenDoneAction action)
    {
        const wxString label = ActionLabel(action);
        wxChoice* choice = frame->Execution().WhenDoneChoice();
        ASSERT_TRUE(WaitFor([&] { return choice->FindString(label) != wxNOT_FOUND; }))
            << U(label) << " is not offered";
        choice->SetSelection(choice->FindString(label));
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
    }

    std::unique_ptr<DesktopServices> services;
    std::string out;
};

#endif

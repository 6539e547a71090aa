/*
 * Runs the GoogleTest cases inside the main loop of a real wx application, so that tests can use
 * live windows, timers and events. main() installs the assertion handler and enters wx, which
 * creates TestApp; its OnInit queues the whole test run, and the result returns to main() through
 * g_testResult. That run occupies one callback of the main loop, so tests must call PumpEvents or
 * WaitFor to let events through. FrameTest builds a new log target and main window around each
 * test.
 */
#include "tests/support/guiharness.h"

#include "engine/files/naturalorder.h"
#include "ui/app/mainapp.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdlib>

namespace
{
// Starts as a failure, so a program that ends before the tests have run does not report success.
int g_testResult = 1;

void FailOnAssert(const wxString& file, int line, const wxString& func,
                  const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
}

std::vector<std::function<bool(wxDialog*)>> g_realModal;

// Outermost hook: a dialog that no test expectation took is a failure.
class UnexpectedDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        // wxID_NONE lets the dialog open normally; any other value becomes the result of ShowModal
        // without the dialog being shown.
        for (const auto& accept : g_realModal)
            if (accept(dialog))
                return wxID_NONE;
        wxString text = dialog->GetTitle();
        if (wxMessageDialog* box = dynamic_cast<wxMessageDialog*>(dialog))
            text += ": " + box->GetMessage();
        ADD_FAILURE() << "unexpected modal dialog: " << text;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class TestApp : public MainApp
{
public:
    bool OnInit() override
    {
        InitIdentity();
        LoadBusyCursor();
        // Tests destroy their main window one after another, and the first such deletion would
        // otherwise end the application.
        SetExitOnFrameDelete(false);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // wx asks the most recently registered hook first. Registered before any test starts, this
        // one sees only the dialogs that a test's own expectations let through.
        m_unexpected.Register();
        // Runs only once OnInit has returned and the main loop is going, which the tests need for
        // their events.
        CallAfter([this] {
            g_testResult = RUN_ALL_TESTS();
            m_unexpected.Unregister();
            ExitMainLoop();
        });
        return true;
    }

private:
    UnexpectedDialogHook m_unexpected;
};

wxAppConsole* CreateTestApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "GUI tests");
    return new TestApp;
}
}

wxAppInitializer wxTheAppInitializer(CreateTestApp);
MainApp& wxGetApp() { return *static_cast<MainApp*>(wxApp::GetInstance()); }

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::setlocale(LC_ALL, "");
    // The media reader the build made (this binary is not beside it).
    setenv("QUORVID_READER", QUORVID_READER_PROGRAM, 0);
    wxSetAssertHandler(FailOnAssert);
    wxLog::SetLogLevel(wxLOG_Info);
    const int rc = wxEntry(argc, argv);
    return rc != 0 ? rc : g_testResult;
}

AllowRealModal::AllowRealModal(std::function<bool(wxDialog*)> accept)
{
    g_realModal.push_back(std::move(accept));
}

AllowRealModal::~AllowRealModal()
{
    // Removes the newest entry, whichever object added it, so these objects must be destroyed in
    // the reverse order of their creation.
    g_realModal.pop_back();
}

LogCapture::LogCapture()
{
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

std::vector<wxString> LogCapture::Texts(wxLogLevel level) const
{
    std::vector<wxString> texts;
    for (const Entry& entry : m_entries)
        if (entry.level == level)
            texts.push_back(entry.text);
    return texts;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info)
{
    m_entries.push_back({level, msg});
    if (level == wxLOG_Status)
        wxLogGui::DoLogRecord(level, msg, info);
}

void PumpEvents(int ms)
{
    // The loop body runs before the time is checked, so even PumpEvents(0) makes one full round,
    // idle processing included.
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    do
    {
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop)
        {
            while (loop->Pending())
                loop->Dispatch();
            loop->ProcessIdle();
        }
        wxTheApp->ProcessPendingEvents();
        if (ms > 0)
            wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < end);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return PumpUntil(done, timeoutMs, [] { PumpEvents(10); });
}

void FrameTest::SetUp()
{
    // The log target exists before the window and is deleted after it, so messages from building
    // and destroying the window are captured too.
    log = new LogCapture;
    frame = new MainFrame;
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
    PumpEvents();
}

void FrameTest::TearDown()
{
    if (frame)
    {
        frame->Destroy();
        // Destroy() only queues the deletion; this round carries it out while the log target is
        // still there.
        PumpEvents();
    }
    frame = nullptr;
    delete log;
    log = nullptr;
}

void FrameTest::SetInputs(const std::vector<std::string>& paths)
{
    wxArrayString files;
    // File-system bytes, converted as the program converts every name, so
    // a name that is not UTF-8 comes in as a picker would give it.
    for (const std::string& path : paths)
        files.push_back(wxString(path.c_str(), *wxConvFileName));
    // Sorting comes before files[0] is used, so the picker folder is that of the first file in
    // natural order, not of the first path passed in.
    NaturalSort(files);
    frame->InputFiles().SetFiles(files);
    if (!paths.empty())
        frame->InputFiles().SetPickerFolder(wxFileName(files[0]).GetPath());
}

void FrameTest::SetOutputFolder(const std::string& folder)
{
    frame->OutputFolder().SetFolder(wxString::FromUTF8(folder));
}

wxString FrameTest::StatusText() const
{
    return frame->GetStatusBar()->GetStatusText();
}

void FrameTest::Press(int id)
{
    wxWindow* window = frame->FindWindow(id);
    ASSERT_NE(window, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    // A job runs on from the event loop: the press is over when it has ended.
    EXPECT_TRUE(WaitFor([this] { return !frame->IsJobRunning(); }, 600000)) << "the job never ended";
}

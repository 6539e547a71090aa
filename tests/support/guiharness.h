#ifndef QUORVID_GUIHARNESS_H
#define QUORVID_GUIHARNESS_H

// GUI test harness. Each tests/ui/<area>/test_*.cpp becomes its own binary whose
// main() (in guiharness_ui.cpp) starts a MainApp-derived test application
// and runs the GoogleTest cases from inside its main loop. wx assertions
// become test failures, and any modal dialog that a test did not expect
// through wxTEST_DIALOG fails the test and is answered with Cancel.

#include "ui/mainwindow/mainframe.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <functional>
#include <string>
#include <vector>

class wxDialog;

// Records every logged message; status messages are also passed on to the
// status bar of the top window, as the program's own log target does.
// Error, warning and information boxes are never shown.
class LogCapture : public wxLogGui
{
public:
    struct Entry
    {
        wxLogLevel level;
        wxString text;
    };

    LogCapture();
    ~LogCapture() override;

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<wxString> Texts(wxLogLevel level) const;
    std::vector<wxString> Errors() const { return Texts(wxLOG_Error); }
    std::vector<wxString> Messages() const { return Texts(wxLOG_Message); }
    std::vector<wxString> Statuses() const { return Texts(wxLOG_Status); }
    void Clear() { m_entries.clear(); }

    void Flush() override {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<Entry> m_entries;
    wxLog* m_previous;
};

// While one lives, dialogs that `accept` picks run their real modal loop
// instead of failing as unexpected, for tests that drive a dialog with
// timers or CallAfter rather than through wxTEST_DIALOG.
class AllowRealModal
{
public:
    explicit AllowRealModal(std::function<bool(wxDialog*)> accept);
    ~AllowRealModal();
    AllowRealModal(const AllowRealModal&) = delete;
    AllowRealModal& operator=(const AllowRealModal&) = delete;
};

// Handles pending events, idle processing included, for about `ms`.
void PumpEvents(int ms = 0);
// Pumps events until `done` holds or `timeoutMs` has passed; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// A real, shown MainFrame as the top window, with the log captured.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the settings the way the controls would, then transfers them in.
    void SetInputs(const std::vector<std::string>& paths);  // file-system bytes
    void SetOutputFolder(const std::string& folder);
    // Text in the status bar.
    wxString StatusText() const;
    // Presses a button through its real event and, when that started a
    // job, lets the event loop run until the job has ended.
    void Press(int id);

    MainFrame* frame = nullptr;
    LogCapture* log = nullptr;
    TempDir tmp;
};

#endif

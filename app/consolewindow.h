#ifndef QUORVID_CONSOLEWINDOW_H
#define QUORVID_CONSOLEWINDOW_H

#include <wx/arrstr.h>
#include <wx/frame.h>

#include <deque>
#include <functional>
#include <string>

class wxTextCtrl;
class wxButton;

// A window of its own for one ffmpeg run: shows the run's output live and
// lets the user interrupt it with Stop, Ctrl+C or the close box.
class ConsoleWindow : public wxFrame
{
public:
    // The title is the command, rendered as one line.
    explicit ConsoleWindow(const wxArrayString& arguments);

    // Raw output bytes as they arrive. A carriage return starts the line
    // again, so a progress line is updated in place.
    void AppendOutput(const char* data, size_t size);
    // Called when the user asks to interrupt; null while nothing runs.
    void SetInterruptHandler(std::function<void()> handler) { m_interrupt = std::move(handler); }

    // The text shown, for tests.
    wxString GetShownText() const;

    // Only this many finished lines are kept.
    static const size_t kMaxLines = 400;

private:
    void RequestInterrupt();
    void OnStop(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void ShowText();

    wxTextCtrl* m_text;
    wxButton* m_stopButton;
    std::function<void()> m_interrupt;
    std::deque<std::string> m_lines;
    std::string m_current;
    bool m_returnPending = false;
};

#endif

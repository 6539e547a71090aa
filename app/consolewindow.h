#ifndef QUORVID_CONSOLEWINDOW_H
#define QUORVID_CONSOLEWINDOW_H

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
    explicit ConsoleWindow(const wxString& commandLine);

    // Raw output bytes as they arrive. A carriage return starts the line
    // again, so a progress line is updated in place.
    void AppendOutput(const char* data, size_t size);
    // Called when the user asks to interrupt; null while nothing runs. While
    // one is set, closing the window only asks for the interruption.
    void SetInterruptHandler(std::function<void()> handler) { m_interrupt = std::move(handler); }

    // The text shown.
    wxString GetShownText() const;

    // Only this many finished lines are kept, so a long or chatty run
    // cannot fill the memory.
    static constexpr size_t kMaxLines = 500;
    // A line that never ends is broken after this many bytes.
    static constexpr size_t kMaxLineBytes = 4096;

private:
    void FinishLine();
    void ShowText();
    void RequestInterrupt();
    void OnStop(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxTextCtrl* m_text;
    wxButton* m_stopButton;
    std::function<void()> m_interrupt;

    // Finished lines, oldest first; the first m_shownLines of them are in
    // the view, followed by the line being written, which starts at
    // m_currentStart.
    std::deque<wxString> m_lines;
    std::string m_current;
    bool m_returnPending = false;
    bool m_changed = false;
    size_t m_shownLines = 0;
    long m_droppedChars = 0;  // shown text of lines dropped since the last update
    long m_currentStart = 0;
};

#endif

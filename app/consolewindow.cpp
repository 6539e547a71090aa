#include "app/consolewindow.h"

#include "app/resources.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
// ffmpeg prints UTF-8; a line that is not valid UTF-8 is shown byte by byte.
wxString Decode(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
}

ConsoleWindow::ConsoleWindow(const wxString& commandLine)
    : wxFrame(nullptr, wxID_ANY, commandLine, wxDefaultPosition, wxSize(900, 460),
              wxDEFAULT_FRAME_STYLE, "console")
{
    SetIcon(LoadResourceIcon("programicon"));
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    const int pointSize = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    m_text->SetFont(wxFont(wxFontInfo(pointSize).Family(wxFONTFAMILY_TELETYPE)));
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
    m_stopButton = new wxButton(panel, wxID_STOP, "Stop");
    m_stopButton->SetToolTip("Interrupt ffmpeg (Ctrl+C)");
    sizer->Add(m_stopButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(sizer);

    m_stopButton->Bind(wxEVT_BUTTON, &ConsoleWindow::OnStop, this);
    Bind(wxEVT_CHAR_HOOK, &ConsoleWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &ConsoleWindow::OnCloseWindow, this);
    Centre();
    Show();
    // As in a terminal; a held Enter key must not land on Stop.
    m_text->SetFocus();
}

void ConsoleWindow::AppendOutput(const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (c == '\n')
        {
            FinishLine();
        }
        else if (c == '\r')
        {
            m_returnPending = true;
        }
        else
        {
            // What follows a carriage return overwrites the line.
            if (m_returnPending)
                m_current.clear();
            m_returnPending = false;
            m_current += c;
            if (m_current.size() >= kMaxLineBytes)
                FinishLine();
        }
    }
    m_changed = m_changed || size > 0;
    ShowText();
}

void ConsoleWindow::FinishLine()
{
    m_lines.push_back(Decode(m_current));
    m_current.clear();
    m_returnPending = false;
    if (m_lines.size() > kMaxLines)
    {
        if (m_shownLines > 0)
        {
            m_droppedChars += static_cast<long>(m_lines.front().length()) + 1;
            --m_shownLines;
        }
        m_lines.pop_front();
    }
}

wxString ConsoleWindow::GetShownText() const
{
    return m_text->GetValue();
}

// Only what changed is rewritten: the view then keeps the user's selection
// and scroll position, and follows the output while scrolled to its end.
void ConsoleWindow::ShowText()
{
    if (!m_changed)
        return;
    m_changed = false;

    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    const long keptEnd = m_currentStart;
    m_text->Remove(m_currentStart, m_text->GetLastPosition());
    if (m_droppedChars > 0)
        m_text->Remove(0, m_droppedChars);

    wxString added;
    for (size_t i = m_shownLines; i < m_lines.size(); ++i)
        added << m_lines[i] << '\n';
    const wxString current = Decode(m_current);
    added << current;
    m_text->AppendText(added);
    m_shownLines = m_lines.size();
    m_currentStart = m_text->GetLastPosition() - static_cast<long>(current.length());

    if (from != to && from >= m_droppedChars && to <= keptEnd)
        m_text->SetSelection(from - m_droppedChars, to - m_droppedChars);
    m_droppedChars = 0;
}

void ConsoleWindow::RequestInterrupt()
{
    if (m_interrupt)
        m_interrupt();
}

void ConsoleWindow::OnStop(wxCommandEvent&)
{
    RequestInterrupt();
}

void ConsoleWindow::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == 'C' && event.GetModifiers() == wxMOD_CONTROL)
    {
        // Ctrl+C interrupts, as in a terminal, unless it copies a selection.
        long from = 0, to = 0;
        m_text->GetSelection(&from, &to);
        if (from == to || !m_text->HasFocus())
        {
            RequestInterrupt();
            return;
        }
    }
    event.Skip();
}

void ConsoleWindow::OnCloseWindow(wxCloseEvent& event)
{
    // The window goes when the run has ended; closing it asks for that.
    if (m_interrupt && event.CanVeto())
    {
        RequestInterrupt();
        event.Veto();
        return;
    }
    event.Skip();
}

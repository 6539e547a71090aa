#include "app/consolewindow.h"

#include "app/core/ffmpegcommand.h"
#include "app/resources.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
wxString CommandLineTitle(const wxArrayString& arguments)
{
    wxString title;
    for (const wxString& argument : arguments)
        title += (title.empty() ? "" : " ") + QuoteShellWord(argument);
    return title;
}

// ffmpeg prints UTF-8; a line that is not valid UTF-8 is shown byte by byte.
wxString Decode(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
}

ConsoleWindow::ConsoleWindow(const wxArrayString& arguments)
    : wxFrame(nullptr, wxID_ANY, CommandLineTitle(arguments), wxDefaultPosition, wxSize(760, 420),
              wxDEFAULT_FRAME_STYLE, "console")
{
    SetIcon(LoadResourceIcon("programicon"));
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    m_text->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 5);
    m_stopButton = new wxButton(panel, wxID_STOP, "Stop");
    m_stopButton->SetToolTip("Interrupt ffmpeg (Ctrl+C)");
    sizer->Add(m_stopButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(sizer);

    m_stopButton->Bind(wxEVT_BUTTON, &ConsoleWindow::OnStop, this);
    Bind(wxEVT_CHAR_HOOK, &ConsoleWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &ConsoleWindow::OnCloseWindow, this);
    Show();
}

void ConsoleWindow::AppendOutput(const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (c == '\n')
        {
            m_lines.push_back(m_current);
            m_current.clear();
            m_returnPending = false;
            if (m_lines.size() > kMaxLines)
                m_lines.pop_front();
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
        }
    }
    ShowText();
}

wxString ConsoleWindow::GetShownText() const
{
    return m_text->GetValue();
}

void ConsoleWindow::ShowText()
{
    std::string all;
    for (const std::string& line : m_lines)
        all += line + "\n";
    all += m_current;
    m_text->ChangeValue(Decode(all));
    m_text->ShowPosition(m_text->GetLastPosition());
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
        // Ctrl+C interrupts unless the user is copying a selection.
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

#include "ui/widgets/overwritedialog.h"

#include "ui/widgets/accessibility.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/arrstr.h>
#include <wx/translation.h>

namespace
{
// A long path would make the dialog wider than the screen and push its
// buttons off it: lines longer than `width` characters break, after a
// slash or a space near the end where there is one, else anywhere.
wxString WrapLongLines(const wxString& text, size_t width)
{
    wxString wrapped;
    for (wxString line : wxSplit(text, '\n', '\0'))
    {
        while (line.length() > width)
        {
            size_t cut = width;
            for (size_t i = width; i > width * 2 / 3; --i)
                if (line[i - 1] == '/' || line[i - 1] == ' ')
                {
                    cut = i;
                    break;
                }
            wrapped += line.Left(cut) + "\n";
            line = line.Mid(cut);
        }
        wrapped += line + "\n";
    }
    wrapped.RemoveLast();
    return wrapped;
}
}

OverwriteDialog::OverwriteDialog(wxWindow* parent, const wxString& message, const wxString& title)
    : wxDialog(parent, wxID_ANY, title), m_message(message)
{
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_WARNING, wxART_MESSAGE_BOX)),
              wxSizerFlags().Border(wxALL, 12).Top());
    body->Add(new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(WrapLongLines(message, 90))),
              wxSizerFlags(1).Border(wxTOP | wxRIGHT | wxBOTTOM, 12));

    // In the order the question reads: replace, keep the old file, or stop.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(buttons, ReplaceId, wxString());  // the stock "_Yes"
    AddButton(buttons, ReplaceAllId, _("YES TO &ALL"));
    AddButton(buttons, SkipId, _("&Skip"));
    AddButton(buttons, SkipAllId, _("S&KIP ALL"));
    AddButton(buttons, KeepAllId, _("KEEP ALL"));
    AddButton(buttons, CancelId, wxString());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, wxSizerFlags(1).Expand());
    top->Add(buttons, wxSizerFlags().Right().Border(wxALL, 12));
    SetSizerAndFit(top);

    // Enter replaces, as in the message box this question used to be;
    // Escape cancels.
    SetEscapeId(CancelId);
    wxWindow* yes = FindWindow(ReplaceId);
    static_cast<wxButton*>(yes)->SetDefault();
    yes->SetFocus();
    Accessibility::SetName(this, title, message);
    CentreOnParent();
}

void OverwriteDialog::AddButton(wxSizer* row, int id, const wxString& label)
{
    auto* button = new wxButton(this, id, label);
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); });
    row->Add(button, wxSizerFlags().Border(wxLEFT, 6));
}

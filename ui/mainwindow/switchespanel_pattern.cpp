// The Specifications group's name pattern: a row of its own under the
// suffix, whose error shows under it as soon as it is typed.
#include "ui/mainwindow/switchespanel.h"

#include "engine/files/namepattern.h"
#include "ui/widgets/accessibility.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

void SwitchesPanel::CreatePatternRow(wxFlexGridSizer* grid)
{
    // Beside the suffix, in its row, so that the group grows no taller; every
    // other letter of the label is another control's key already.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    grid->Add(row, 1, wxEXPAND, 0);
    row->Add(m_outputSpecText, 2, wxALIGN_TOP | wxALL, 5);
    m_patternLabel = new wxStaticText(m_group, wxID_ANY, _("Name pattern (&J):"), wxDefaultPosition, wxDefaultSize,
                                      0, "staticText");
    row->Add(m_patternLabel, 0, wxALIGN_TOP | wxTOP | wxBOTTOM | wxLEFT, 5);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    row->Add(column, 3, wxEXPAND, 0);
    m_patternText = new wxTextCtrl(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_namePattern), "text");
    m_patternText->SetHint(_("{name}_{n:03}.mkv (empty: the suffix above)"));
    // Any width would do for a short field: the row must not widen the
    // group where it stands beside Process Type on a 1366-pixel screen.
    m_patternText->SetMinSize(wxSize(m_patternText->GetCharWidth() * 12, -1));
    m_outputSpecText->SetMinSize(wxSize(m_outputSpecText->GetCharWidth() * 8, -1));
    m_patternText->SetToolTip(_("Tokens: {name} {ext} {folder} {path} {n} {n:03} {start} {end} {date} "
                                "{date:%Y-%m-%d}; {{ and }} are braces"));
    column->Add(m_patternText, 0, wxEXPAND | wxALL, 5);
    m_patternError = new wxStaticText(m_group, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                      "staticText");
    m_patternError->SetForegroundColour(wxColour(0xC0, 0, 0));
    m_patternError->Hide();
    column->Add(m_patternError, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // At once, from the field's own text: the validator's value lags behind it.
    m_patternText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_namePattern = m_patternText->GetValue();
        ShowPatternError();
        event.Skip();
    });
    Accessibility::SetName(m_patternText, _("Name pattern"));
}

void SwitchesPanel::SetNamePattern(const wxString& pattern)
{
    m_namePattern = pattern;
    m_patternText->ChangeValue(pattern);
    ShowPatternError();
}

wxString SwitchesPanel::PatternProblem() const
{
    if (m_join || m_namePattern.empty())
        return wxString();
    return ::NamePattern(m_namePattern).Error();
}

wxString SwitchesPanel::PatternErrorShown() const
{
    return m_patternError->IsShown() ? m_patternError->GetLabel() : wxString();
}

void SwitchesPanel::ShowPatternError()
{
    const wxString problem = PatternProblem();
    if (problem == PatternErrorShown() && problem.empty() != m_patternError->IsShown())
        return;
    m_patternError->SetLabel(problem);
    m_patternError->Show(!problem.empty());
    // A join names its one output: the pattern does not apply to it.
    m_patternText->Enable(!m_join);
    Layout();
}

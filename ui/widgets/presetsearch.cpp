/*
 * Filters the presets by a typed text and lists the matches. Each change of the text leads to
 * OnFilter(), which rebuilds m_shown: the matching presets' indexes, in the caller's order. A list
 * row is only a position in m_shown, so ShownLabel() and Chosen() translate it before anything
 * reaches the caller. Presets are fetched through m_presetAt each time, so what it reads must stay
 * valid and keep its order while the dialog is in use.
 */
#include "ui/widgets/presetsearch.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// A virtual list: it asks for the text of the rows it draws only.
class PresetSearchDialog::List : public wxListCtrl
{
public:
    explicit List(PresetSearchDialog* owner)
        : wxListCtrl(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER, wxDefaultValidator, "presets"),
          m_owner(owner)
    {
        InsertColumn(0, wxString());
        // The single column has no header to drag, so it follows the list's width. Skip() lets the
        // list's own size handling run too.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            SetColumnWidth(0, GetClientSize().x);
            event.Skip();
        });
    }

protected:
    wxString OnGetItemText(long item, long) const override { return m_owner->ShownLabel(size_t(item)); }

private:
    PresetSearchDialog* m_owner;
};

PresetSearchDialog::PresetSearchDialog(wxWindow* parent, size_t count, PresetAt presetAt)
    : wxDialog(parent, wxID_ANY, _("Find a preset"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "presetSearch"),
      m_count(count), m_presetAt(std::move(presetAt))
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* label = new wxStaticText(this, wxID_ANY, _("&Presets that contain:"));
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_filter = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "filter");
    m_filter->SetHint(_("Part of a name or of the switches"));
    sizer->Add(m_filter, 0, wxEXPAND | wxALL, 10);
    m_list = new List(this);
    m_list->SetMinSize(wxSize(m_list->GetCharWidth() * 80, m_list->GetCharHeight() * 20));
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_countText = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_countText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    m_filter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFilter(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EndModal(wxID_OK); });
    // With no match there is no row to choose, and OK stays disabled.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(Chosen() >= 0); }, wxID_OK);
    // Fills the list for the first time. It must follow the creation of the list and the count
    // text, which OnFilter() uses.
    SetFilter(wxString());
    m_filter->SetFocus();
}

wxString PresetSearchDialog::ShownLabel(size_t row) const
{
    return row < m_shown.size() ? PresetLabel(m_presetAt(m_shown[row])) : wxString();
}

void PresetSearchDialog::SetFilter(const wxString& text)
{
    // ChangeValue() sends no wxEVT_TEXT, so the filter is run by hand, once.
    m_filter->ChangeValue(text);
    OnFilter();
}

void PresetSearchDialog::OnFilter()
{
    const wxString wanted = m_filter->GetValue().Lower();
    m_shown.clear();
    for (size_t i = 0; i < m_count; ++i)
    {
        // Name and switches are searched apart: a text that spans the end of one and the start of
        // the other finds nothing.
        const NamedPreset& preset = m_presetAt(i);
        if (wanted.empty() || preset.name.Lower().Contains(wanted) || preset.switches.Lower().Contains(wanted))
            m_shown.push_back(i);
    }
    m_list->SetItemCount(long(m_shown.size()));
    // The count may stay the same while the rows behind it change, so the visible rows are redrawn
    // in any case.
    m_list->Refresh();
    // The first match chosen, so Enter takes it.
    if (!m_shown.empty())
        SelectRow(0);
    ShowCount();
}

void PresetSearchDialog::ShowCount()
{
    m_countText->SetLabel(wxString::Format(_("Presets shown: %lu of %lu"), (unsigned long)m_shown.size(),
                                           (unsigned long)m_count));
}

void PresetSearchDialog::SelectRow(size_t row)
{
    if (row >= m_shown.size())
        return;
    m_list->SetItemState(long(row), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(long(row));
}

int PresetSearchDialog::Chosen() const
{
    // The search starts before the first row and gives -1 when none is selected. With m_shown
    // holding 2, 5 and 9, row 1 gives preset 5.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && size_t(row) < m_shown.size() ? int(m_shown[size_t(row)]) : -1;
}

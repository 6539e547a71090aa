#ifndef QUORVID_PRESETSEARCH_H
#define QUORVID_PRESETSEARCH_H

#include "engine/settings/presets.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

// Every preset the switches box offers, more than its drop-down holds:
// a list to search by any part of a name or of the switches. The list
// shows only the rows on the screen, so however many presets there are,
// it opens at once.
class PresetSearchDialog : public wxDialog
{
public:
    using PresetAt = std::function<const NamedPreset&(size_t)>;
    PresetSearchDialog(wxWindow* parent, size_t count, PresetAt presetAt);

    // Shows the presets whose label holds `text`, in any case.
    void SetFilter(const wxString& text);
    size_t ShownCount() const { return m_shown.size(); }
    wxString ShownLabel(size_t row) const;
    void SelectRow(size_t row);
    // The chosen preset's index (as given to the constructor), or -1.
    int Chosen() const;

private:
    class List;
    void OnFilter();
    void ShowCount();

    size_t m_count;
    PresetAt m_presetAt;
    std::vector<size_t> m_shown;
    wxTextCtrl* m_filter;
    List* m_list;
    wxStaticText* m_countText;
};

#endif

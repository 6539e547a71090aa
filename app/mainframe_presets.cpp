// The switches box's presets: the built-in ones with their names, the
// user's saved ones, the lines of the presets files; saving and deleting
// the user's own.
#include "app/mainframe.h"

#include "app/core/userpresets.h"
#include "app/focuskeeper.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>

// Offers presets in the switches box and lets the user save and delete their own. m_presets runs
// in the same order as the drop-down's entries, so an entry's number is an index into it, and
// m_chosenPreset remembers the last one picked. Saving and deleting ask ChosenSavedPreset whether
// that pick still stands, change the store on disk and then fill the list again, which drops the
// pick.
void MainFrame::FillPresets()
{
    m_presets.clear();
    for (const NamedPreset& preset : NamedBuiltInPresets())
        m_presets.push_back({preset, PresetOrigin::BuiltIn});
    for (const NamedPreset& preset : UserPresetStore().Load())
        m_presets.push_back({preset, PresetOrigin::Saved});
    for (const wxString& file : PresetsFileLocations(wxStandardPaths::Get().GetResourcesDir(), UserConfigFolder()))
        for (const wxString& line : ReadPresetsFile(file))
            m_presets.push_back({{wxString(), line}, PresetOrigin::File});

    wxArrayString labels;
    for (const OfferedPreset& offered : m_presets)
        labels.push_back(PresetLabel(offered.preset));
    // Filling the list again must not change what the box holds.
    const wxString text = m_switchesCombo->GetValue();
    m_switchesCombo->Set(labels);
    // ChangeValue sends no text event, so filling the list does not count as an edit of the
    // switches.
    m_switchesCombo->ChangeValue(text);
    m_chosenPreset = -1;
}

// Gives the picked preset only while it is a saved one and the box still holds exactly its
// switches. The pointer leads into m_presets, so it must not be used after the next FillPresets.
const MainFrame::OfferedPreset* MainFrame::ChosenSavedPreset() const
{
    if (m_chosenPreset < 0 || size_t(m_chosenPreset) >= m_presets.size())
        return nullptr;
    const OfferedPreset& chosen = m_presets[m_chosenPreset];
    // Once the switches are edited, the box no longer shows that preset.
    if (chosen.origin != PresetOrigin::Saved || m_switchesCombo->GetValue() != chosen.preset.switches)
        return nullptr;
    return &chosen;
}

void MainFrame::OnPresetChosen(wxCommandEvent& event)
{
    const int chosen = event.GetSelection();
    if (chosen < 0 || size_t(chosen) >= m_presets.size())
        return;
    m_chosenPreset = chosen;
    // The drop-down shows names; the box takes the switches alone.
    m_switchesCombo->SetValue(m_presets[chosen].preset.switches);
    m_switchesCombo->SetInsertionPointEnd();
}

void MainFrame::OnSavePreset(wxCommandEvent&)
{
    const FocusKeeper keepFocus;
    const wxString switches = m_switchesCombo->GetValue().Strip(wxString::both);
    if (switches.empty())
        return;
    const OfferedPreset* saved = ChosenSavedPreset();
    wxTextEntryDialog ask(this, _("Name of the preset:"), _("Save as preset"), saved ? saved->preset.name : wxString());
    if (ask.ShowModal() != wxID_OK)
        return;
    const wxString name = ask.GetValue().Strip(wxString::both);
    if (name.empty())
        return;

    UserPresetStore store;
    if (store.Contains(name))
    {
        wxMessageDialog replace(this, wxString::Format(_("A preset named \"%s\" exists already. Replace it?"), name),
                                _("Save as preset"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (replace.ShowModal() != wxID_YES)
            return;
    }
    wxString error;
    // The list is filled again only after the store took the preset; on failure the box and the
    // pick stay as they were.
    if (!store.Put({name, switches}, error))
    {
        wxLogError("%s", error);
        return;
    }
    FillPresets();
    // FillPresets has reset the pick to -1, so the preset is found again by name. The origin is
    // compared too, because a built-in preset may bear the same name.
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].origin == PresetOrigin::Saved && m_presets[i].preset.name == name)
            m_chosenPreset = int(i);
    m_statusBar->SetStatusText(wxString::Format(_("Preset \"%s\" saved."), name));
}

void MainFrame::OnDeletePreset(wxCommandEvent&)
{
    const FocusKeeper keepFocus;
    const OfferedPreset* chosen = ChosenSavedPreset();
    if (!chosen)
        return;
    // Copies, since chosen points into m_presets, which FillPresets empties below, while the
    // status text still needs the name after that. A saved preset without a name is shown by its
    // switches.
    const NamedPreset preset = chosen->preset;
    const wxString shown = preset.name.empty() ? preset.switches : preset.name;
    wxMessageDialog confirm(this, wxString::Format(_("Delete the preset \"%s\"?"), shown), _("Delete preset"),
                            wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (confirm.ShowModal() != wxID_YES)
        return;
    wxString error;
    if (!UserPresetStore().Remove(preset, error))
    {
        wxLogError("%s", error);
        return;
    }
    FillPresets();
    m_statusBar->SetStatusText(wxString::Format(_("Preset \"%s\" deleted."), shown));
}

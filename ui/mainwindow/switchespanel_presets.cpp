// The switches box's presets: the built-in ones with their names, the
// user's saved ones, the lines of the presets files; saving and deleting
// the user's own.
#include "ui/mainwindow/switchespanel.h"

#include "engine/run/encoderprobe.h"
#include "engine/settings/hardwarepresets.h"
#include "engine/settings/presetoutput.h"
#include "engine/settings/userpresets.h"
#include "ui/widgets/comboentries.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/widgets/presetsearch.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/pickers.h"

#include <wx/filename.h>

#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/textdlg.h>

// Appends to the list, so the order of the calls in FillPresets is the order of the rows. The
// empty last field marks a preset as usable.
void SwitchesPanel::OfferPresetsFrom(const std::vector<NamedPreset>& presets, PresetOrigin origin)
{
    for (const NamedPreset& preset : presets)
        m_presets.push_back({preset, origin, wxString()});
}

// The listener holds `this`, so it must not outlive the panel. The pointer is compared with the
// program's current probe before it is used, so a probe that is no longer the current one is not
// touched.
SwitchesPanel::~SwitchesPanel()
{
    if (m_probe && m_probe == EncoderProbe::ForProgram())
        m_probe->Unsubscribe(m_probeListener);
}

// Runs at each fill, so a probe that appears later is still picked up. The listener itself calls
// FillPresets, which comes back here: returning early for a known probe keeps each notification
// from adding another listener.
void SwitchesPanel::FollowProbe()
{
    EncoderProbe* probe = EncoderProbe::ForProgram();
    if (!probe || probe == m_probe)
        return;
    m_probe = probe;
    m_probeListener = probe->Subscribe([this] { FillPresets(); });
}

void SwitchesPanel::OfferHardwarePresets()
{
    FollowProbe();
    if (!m_probe)
        return;
    // Before the probe is done there is no report to judge by, so null goes in; a later
    // notification builds the whole list again with the report.
    for (const HardwarePresetOffer& offer : HardwarePresetOffers(m_probe->IsDone() ? &m_probe->Report() : nullptr))
        m_presets.push_back({offer.preset, PresetOrigin::BuiltIn, offer.unavailable});
}

// Flag i belongs to row i of the drop-down, so this must run after the rows are set. The loop
// stops at kDropDownPresets: the search entry behind them gets no flag and so stays usable. Each
// tip line starts with a line break, which puts the heading on a line of its own.
void SwitchesPanel::ShowUnavailable()
{
    std::vector<bool> usable;
    wxString tip;
    for (size_t i = 0; i < m_presets.size() && i < kDropDownPresets; ++i)
    {
        const OfferedPreset& offered = m_presets[i];
        usable.push_back(offered.unavailable.empty());
        if (!offered.unavailable.empty())
            tip += "\n" + offered.preset.name + ": " + offered.unavailable;
    }
    GreyComboEntries(m_switchesCombo, usable);
    m_switchesCombo->SetToolTip(tip.empty() ? wxString() : _("Not available here:") + tip);
}

// Rebuilds the list from all sources: built-in, hardware, saved, then the presets files. Row i of
// the drop-down is m_presets[i], which the handlers rely on. It runs at each probe notification
// and after a save or a deletion, and makes pointers into m_presets and indexes kept from before
// invalid.
void SwitchesPanel::FillPresets()
{
    m_presets.clear();
    OfferPresetsFrom(NamedBuiltInPresets(), PresetOrigin::BuiltIn);
    OfferHardwarePresets();
    PresetsFileState state;
    const UserPresetStore store;
    OfferPresetsFrom(store.Load(&state), PresetOrigin::Saved);
    // Only the first file's trouble is told: the status bar has one line.
    wxString note = PresetsFileNote(store.Path(), state);
    for (const wxString& file : PresetsFileLocations(wxStandardPaths::Get().GetResourcesDir(), UserConfigFolder()))
    {
        // A line from a presets file has no name, only switches.
        for (const wxString& line : ReadPresetsFile(file, &state))
            m_presets.push_back({{wxString(), line}, PresetOrigin::File, wxString()});
        if (note.empty())
            note = PresetsFileNote(file, state);
    }

    wxArrayString labels;
    // Only the first kDropDownPresets presets get a row. If the limit were 20, 25 presets would
    // give rows 0 to 19 and the search entry as row 20, while 20 presets would give no search
    // entry.
    for (size_t i = 0; i < m_presets.size() && i < kDropDownPresets; ++i)
    {
        const OfferedPreset& offered = m_presets[i];
        labels.push_back(offered.unavailable.empty() ? PresetLabel(offered.preset)
                                                     : HardwareOfferLabel({offered.preset, offered.unavailable, ""}));
    }
    if (m_presets.size() > kDropDownPresets)
        labels.push_back(MorePresetsLabel());
    // Filling the list again must not change what the box holds.
    const wxString text = m_switchesCombo->GetValue();
    m_switchesCombo->Set(labels);
    // ChangeValue sends no text event, so the refill does not pass for typing.
    m_switchesCombo->ChangeValue(text);
    m_typedSwitches = text;
    // The old index may now point at another preset.
    m_chosenPreset = -1;
    ShowUnavailable();
    if (!note.empty())
        Status(note);
}

wxString SwitchesPanel::MorePresetsLabel() const
{
    return wxString::Format(_("More presets: search all %lu..."), (unsigned long)m_presets.size());
}

// The size is tested too, because without presets beyond the limit there is no such row.
bool SwitchesPanel::IsMorePresetsEntry(int entry) const
{
    return m_presets.size() > kDropDownPresets && entry == int(kDropDownPresets);
}

// Returns a pointer into m_presets, good only until the next FillPresets. Null means that no saved
// preset is chosen or that the text differs from its switches, even by a space.
const SwitchesPanel::OfferedPreset* SwitchesPanel::ChosenSavedPreset() const
{
    if (m_chosenPreset < 0 || size_t(m_chosenPreset) >= m_presets.size())
        return nullptr;
    const OfferedPreset& chosen = m_presets[m_chosenPreset];
    // Once the switches are edited, the box no longer shows that preset.
    if (chosen.origin != PresetOrigin::Saved || m_switchesCombo->GetValue() != chosen.preset.switches)
        return nullptr;
    return &chosen;
}

// The index is not checked here: callers pass one within m_presets, of a preset that is available.
// SetValue, unlike ChangeValue, sends a text event, so handlers of the box's text see the new
// switches.
void SwitchesPanel::UsePreset(size_t index)
{
    m_chosenPreset = int(index);
    // The drop-down shows names; the box takes the switches alone.
    m_switchesCombo->SetValue(m_presets[index].preset.switches);
    m_switchesCombo->SetInsertionPointEnd();
    OfferPresetOutput(m_presets[index].preset);
}

void SwitchesPanel::OnPresetChosen(wxCommandEvent& event)
{
    const int chosen = event.GetSelection();
    // This test must come first: the search entry's row number is also a valid index into
    // m_presets, so the code below would take it for the first preset beyond the limit.
    if (IsMorePresetsEntry(chosen))
    {
        SearchPresets();
        return;
    }
    if (chosen < 0 || size_t(chosen) >= m_presets.size())
        return;
    const OfferedPreset& offered = m_presets[chosen];
    if (!offered.unavailable.empty())
    {
        // Not to be used here: the box keeps what it held, the bar says why.
        m_switchesCombo->SetSelection(wxNOT_FOUND);
        // Choosing the row has put its label into the box, so the earlier text is put back, after
        // the selection is cleared.
        m_switchesCombo->ChangeValue(m_typedSwitches);
        Status(wxString::Format(_("%s cannot be used here: %s"), offered.preset.name, offered.unavailable));
        return;
    }
    UsePreset(size_t(chosen));
}

void SwitchesPanel::SearchPresets()
{
    const FocusKeeper keepFocus;
    // What the box held before the entry's label replaced it.
    const wxString typed = m_typedSwitches;
    // The dialog gets all presets by their index in m_presets, so its choice is such an index and
    // not a row of the drop-down.
    PresetSearchDialog search(wxGetTopLevelParent(this), m_presets.size(),
                              [this](size_t i) -> const NamedPreset& { return m_presets[i].preset; });
    const int chosen = search.ShowModal() == wxID_OK ? search.Chosen() : -1;
    // So that choosing the entry again opens the search again.
    m_switchesCombo->SetSelection(wxNOT_FOUND);
    // Cancelling and choosing an unavailable preset both end in the other branch, which puts the
    // earlier text back in place of the entry's label.
    if (chosen >= 0 && m_presets[chosen].unavailable.empty())
        UsePreset(size_t(chosen));
    else
        m_switchesCombo->SetValue(typed);
    if (chosen >= 0 && !m_presets[chosen].unavailable.empty())
        Status(wxString::Format(_("%s cannot be used here: %s"), m_presets[chosen].preset.name,
                                m_presets[chosen].unavailable));
}

// Called when the user's own store could not be read, so that the preset is not lost. Declining
// either dialog writes nothing and says so in the status bar; otherwise the preset goes into a
// store at the chosen path.
void SwitchesPanel::OfferToSaveElsewhere(const NamedPreset& preset, const wxString& why)
{
    wxMessageDialog ask(wxGetTopLevelParent(this), why + "\n\n" + _("Save the preset in another file?"),
                        _("Save as preset"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    ask.SetYesNoLabels(_("Save &elsewhere..."), _("&Don't save"));
    if (ask.ShowModal() != wxID_YES)
    {
        Status(wxString::Format(_("Preset \"%s\" not saved."), preset.name));
        return;
    }
    wxString folder = wxFileName::GetHomeDir();
    wxString path = "presets.txt";
    wxString ext;
    if (Pickers::SelectOutputFile(wxGetTopLevelParent(this), folder, _("Text files (*.txt)|*.txt|All Files (*)|*"),
                                  path, ext, _("Save the preset in...")) != wxID_OK)
    {
        Status(wxString::Format(_("Preset \"%s\" not saved."), preset.name));
        return;
    }
    PresetStoreError error;
    if (!UserPresetStore(path).Put(preset, error))
    {
        wxLogError("%s", error.message);
        return;
    }
    Status(
        wxString::Format(_("Preset \"%s\" saved in %s."), preset.name, PathText::DisplayLine(path)));
}

void SwitchesPanel::OnSavePreset(wxCommandEvent&)
{
    // Declared before the dialogs, so it is destroyed after them and gives the focus back once
    // they are gone.
    const FocusKeeper keepFocus;
    const wxString switches = m_switchesCombo->GetValue().Strip(wxString::both);
    if (switches.empty())
        return;
    // An unedited saved preset proposes its own name, so that saving again replaces it; edited
    // switches start with an empty name.
    const OfferedPreset* saved = ChosenSavedPreset();
    wxTextEntryDialog ask(wxGetTopLevelParent(this), _("Name of the preset:"), _("Save as preset"),
                          saved ? saved->preset.name : wxString());
    if (ask.ShowModal() != wxID_OK)
        return;
    const wxString name = ask.GetValue().Strip(wxString::both);
    if (name.empty())
        return;

    UserPresetStore store;
    // The store is asked rather than m_presets, so a built-in preset of the same name raises no
    // question.
    if (store.Contains(name))
    {
        wxMessageDialog replace(wxGetTopLevelParent(this),
                                wxString::Format(_("A preset named \"%s\" exists already. Replace it?"), name),
                                _("Save as preset"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (replace.ShowModal() != wxID_YES)
            return;
    }
    PresetStoreError error;
    // The preset keeps the container the field names, to offer it again.
    const NamedPreset preset{name, switches, PresetOutput::SavedOutput(m_outputSpecText->GetValue(), m_outputUse == 1)};
    if (!store.Put(preset, error))
    {
        // Saving would have replaced presets that could not be read.
        if (error.kind == PresetStoreError::Unreadable)
            OfferToSaveElsewhere(preset, error.message);
        else
            wxLogError("%s", error.message);
        return;
    }
    FillPresets();
    // FillPresets has reset the choice to -1, so the new preset is looked up by name. The origin
    // is compared as well, since a built-in preset may bear the same name. With the choice set,
    // the preset can be deleted at once.
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i].origin == PresetOrigin::Saved && m_presets[i].preset.name == name)
            m_chosenPreset = int(i);
    Status(wxString::Format(_("Preset \"%s\" saved."), name));
}

void SwitchesPanel::OnDeletePreset(wxCommandEvent&)
{
    const FocusKeeper keepFocus;
    const OfferedPreset* chosen = ChosenSavedPreset();
    if (!chosen)
        return;
    // A copy, because the pointer leads into m_presets, which a probe notification can rebuild
    // while the dialog is open and which FillPresets rebuilds below.
    const NamedPreset preset = chosen->preset;
    // A preset without a name is shown by its switches.
    const wxString shown = preset.name.empty() ? preset.switches : preset.name;
    wxMessageDialog confirm(wxGetTopLevelParent(this), wxString::Format(_("Delete the preset \"%s\"?"), shown),
                            _("Delete preset"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    if (confirm.ShowModal() != wxID_YES)
        return;
    wxString error;
    if (!UserPresetStore().Remove(preset, error))
    {
        wxLogError("%s", error);
        return;
    }
    // Takes the row away and clears the choice; the box keeps the deleted preset's switches as
    // plain text.
    FillPresets();
    Status(wxString::Format(_("Preset \"%s\" deleted."), shown));
}

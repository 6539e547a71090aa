#ifndef QUORVID_SWITCHESPANEL_H
#define QUORVID_SWITCHESPANEL_H

#include "engine/settings/presets.h"

#include <wx/panel.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class EncoderProbe;
struct JobSettings;
class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// The output field's label in each job kind.
extern const char* const kOutputSuffixLabel;
extern const char* const kOutputNameLabel;

// The "Specifications:" group: the output's suffix or name, the switches
// with their presets, the first file's command line, Copy command and Try.
// What needs the whole job (the command shown, Try) is the window's: the
// group asks for it through its callbacks.
class SwitchesPanel : public wxPanel
{
public:
    struct Callbacks
    {
        // A line for the status bar.
        std::function<void(const wxString&)> status;
        std::function<void()> copyCommand;
        std::function<void()> tryPressed;
        // Try is running (its button then stops it).
        std::function<bool()> tryRunning;
        // Everything but the output field that a new Try needs.
        std::function<bool()> canStartTry;
    };

    SwitchesPanel(wxWindow* parent, Callbacks callbacks);
    ~SwitchesPanel() override;

    // The group's box, whose title the window makes bold.
    wxStaticBox* Group() const { return m_group; }

    // The values the fields show and set through their validators.
    const wxString& OutputSpec() const { return m_outputSpec; }
    const wxString& Switches() const { return m_switches; }
    void SetOutputSpec(const wxString& spec) { m_outputSpec = spec; }
    void SetSwitches(const wxString& switches) { m_switches = switches; }
    // The output's suffix or name and the switches, into a job's settings.
    void FillSettings(JobSettings& settings) const;
    void EnableSettings(bool enable) { Enable(enable); }

    // The output field for a join (a file name) or for the others (a
    // suffix): its label, and the value it last held for that use, or what
    // the chosen preset offers when that was empty or a preset's.
    void ShowOutputLabelFor(bool join);
    // Why the output field's text cannot name an output; empty when it can.
    wxString OutputProblem() const;
    // Once the fonts are final: the output label keeps the width of its
    // longer text, so that neither is ever cut, and shows the suffix's.
    void FixOutputLabelWidth();

    // The command line shown: `line`, or when it is empty `error` in red.
    void ShowCommand(const wxString& line, const wxString& error);
    // The command shown; empty when it shows none.
    const wxString& Command() const { return m_command; }
    // Whether `object` is the command line (its own changes need no preview).
    bool IsCommandLine(const wxObject* object) const;
    // Try's button says whether a press starts a trial or stops it.
    void ShowTrying(bool trying);
    // Try's tooltip: what it samples.
    void SetTryTip(const wxString& tip);

    // Fills the switches box again, keeping its text; the status bar says
    // when a presets file was not read as a whole.
    void FillPresets();

    // Names for screen readers.
    void SetUpAccessibility();
    // Puts back the label links that wx moved; true when one was wrong.
    bool RelinkLabels();

    // Test surface: the controls GUI tests drive.
    wxStaticText* OutputSpecLabel() const { return m_outputSpecLabel; }
    wxTextCtrl* OutputSpecText() const { return m_outputSpecText; }
    wxStaticText* OutputProblemText() const { return m_outputProblemText; }
    wxStaticText* SwitchesLabel() const { return m_switchesLabel; }
    wxComboBox* SwitchesCombo() const { return m_switchesCombo; }
    wxButton* SavePresetButton() const { return m_savePresetButton; }
    wxButton* DeletePresetButton() const { return m_deletePresetButton; }
    wxTextCtrl* CommandText() const { return m_commandText; }
    wxButton* CopyCommandButton() const { return m_copyCommandButton; }
    wxButton* TryButton() const { return m_tryButton; }

private:
    // Where each preset of the switches box comes from.
    enum class PresetOrigin
    {
        BuiltIn,
        Saved,  // the user's own: the only ones that can be deleted
        File    // a line of a commandlines.txt
    };
    struct OfferedPreset
    {
        NamedPreset preset;
        PresetOrigin origin;
        // Why it cannot be used here (a hardware encoder's); empty when it can.
        wxString unavailable;
    };
    // The drop-down holds this many presets at most: GTK takes seconds to
    // fill it with thousands. With more, its last entry opens a search of
    // them all.
    static const size_t kDropDownPresets = 500;

    Callbacks m_callbacks;
    wxStaticBox* m_group = nullptr;
    wxStaticText* m_outputSpecLabel = nullptr;
    wxTextCtrl* m_outputSpecText = nullptr;
    wxStaticText* m_outputProblemText = nullptr;  // under the field: why it names no output
    wxStaticText* m_switchesLabel = nullptr;
    wxComboBox* m_switchesCombo = nullptr;
    wxButton* m_savePresetButton = nullptr;
    wxButton* m_deletePresetButton = nullptr;
    wxTextCtrl* m_commandText = nullptr;  // the first step's command, read-only
    wxButton* m_copyCommandButton = nullptr;
    wxButton* m_tryButton = nullptr;

    // The values the fields' validators bind.
    wxString m_outputSpec;
    wxString m_switches;
    // The command the command line shows; empty when it shows none.
    wxString m_command;

    // The switches box's entries, in its order.
    std::vector<OfferedPreset> m_presets;
    // The entry last chosen in the box, or -1.
    int m_chosenPreset = -1;
    // The output field's use (0: a suffix, 1: a join's name), the value it
    // keeps for the other use, and what a preset last put in for each.
    int m_outputUse = 0;
    wxString m_outputFor[2];
    wxString m_presetFill[2];
    // The last chosen preset that offered an output.
    NamedPreset m_outputPreset;
    // The box's text before an entry of the drop-down replaced it.
    wxString m_typedSwitches;
    // The program's probe this panel listens to, and its subscription.
    EncoderProbe* m_probe = nullptr;
    int m_probeListener = 0;

    void CreateFields(wxSizer* boxSizer);
    void CreatePresetAndCommandControls(wxSizer* grid);
    void BindControls();
    void Status(const wxString& text) const;

    void OfferPresetsFrom(const std::vector<NamedPreset>& presets, PresetOrigin origin);
    // The hardware encoders' presets, as far as the program's probe has found them.
    void OfferHardwarePresets();
    // Greys the entries that cannot be used and names them in the box's tooltip.
    void ShowUnavailable();
    // Refills the list once the program's probe has ended.
    void FollowProbe();
    wxString MorePresetsLabel() const;
    bool IsMorePresetsEntry(int entry) const;
    // The saved preset whose switches the box shows, or null.
    const OfferedPreset* ChosenSavedPreset() const;
    void UsePreset(size_t index);
    // Puts what the preset offers into the output field, unless the user typed there.
    void OfferPresetOutput(const NamedPreset& preset);
    void SetOutputText(const wxString& text);
    void ShowOutputProblem();
    void SearchPresets();
    // After a save that would have replaced a presets file it could not
    // read: offers to save the preset in another file.
    void OfferToSaveElsewhere(const NamedPreset& preset, const wxString& why);
    void OnPresetChosen(wxCommandEvent& event);
    void OnSavePreset(wxCommandEvent& event);
    void OnDeletePreset(wxCommandEvent& event);
};

#endif

#ifndef QUORVID_PRESETOUTPUT_H
#define QUORVID_PRESETOUTPUT_H

// What a preset puts into the output field, and whether what the field
// holds can name an output: its extension chooses ffmpeg's format.

#include "engine/settings/presets.h"

#include <wx/string.h>

namespace PresetOutput
{
// The name a join gets from a preset: this, then the preset's extension.
extern const char* const kJoinName;

// The field's text for `preset`: its suffix for a per-file job, "joined"
// and its extension for a join; empty when the preset names none.
wxString FieldText(const NamedPreset& preset, bool join);
// Whether choosing a preset may replace what the field holds: only when
// it is empty or still holds what the previous preset put there
// (`previousFill`), never over what the user typed.
bool MayReplace(const wxString& current, const wxString& previousFill);
// The extension, with its dot, that the field's text gives an output (a
// suffix is put after an input's name; a join's text is the name itself);
// empty when it gives none.
wxString ExtensionOf(const wxString& fieldText, bool join);
// What to put in a saved preset from the field: the suffix as it stands,
// or a join's extension alone; empty when the field names no extension.
wxString SavedOutput(const wxString& fieldText, bool join);
// Why the field's text cannot name an output, in one sentence; empty when
// it can, or when it is empty (that has its own reason).
wxString Problem(const wxString& fieldText, bool join);
} // namespace PresetOutput

#endif

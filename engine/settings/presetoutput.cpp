/*
 * Converts between a preset's output and the text of the output field, which is a whole file name
 * for a join and otherwise a suffix to an input's name. ExtensionOf settles which extension a text
 * gives, and filling, saving and checking the field rely on it.
 */
#include "engine/settings/presetoutput.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace PresetOutput
{
const char* const kJoinName = "joined";

namespace
{
// A stand-in input name: a suffix is only ever read after one.
const char* const kSomeInput = "input";
}

wxString ExtensionOf(const wxString& fieldText, bool join)
{
    // The suffix ".mkv" is read as "input.mkv" and has an extension; in a join ".mkv" stands
    // alone, a hidden file's name without one.
    const wxString name = (join ? wxString() : wxString(kSomeInput)) + fieldText;
    // The job reads the name the same way (wxFileName::HasExt).
    const wxFileName file(wxString("/") + name.AfterLast('/'));
    if (!file.HasExt() || file.GetExt().empty())
        return wxString();
    return "." + file.GetExt();
}

wxString FieldText(const NamedPreset& preset, bool join)
{
    if (preset.output.empty())
        return wxString();
    if (!join)
        return preset.output;
    const wxString extension = ExtensionOf(preset.output, false);
    return extension.empty() ? wxString() : kJoinName + extension;
}

bool MayReplace(const wxString& current, const wxString& previousFill)
{
    return current.empty() || (!previousFill.empty() && current == previousFill);
}

wxString SavedOutput(const wxString& fieldText, bool join)
{
    const wxString extension = ExtensionOf(fieldText, join);
    if (extension.empty())
        return wxString();
    // A join keeps only ".mkv" of "joined.mkv"; FieldText puts kJoinName back in front.
    return join ? extension : fieldText;
}

wxString Problem(const wxString& fieldText, bool join)
{
    if (fieldText.empty() || !ExtensionOf(fieldText, join).empty())
        return wxString();
    return _("Add an extension such as .mkv: it chooses the output's format");
}
} // namespace PresetOutput

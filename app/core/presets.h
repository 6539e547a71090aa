#ifndef QUORVID_PRESETS_H
#define QUORVID_PRESETS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A preset as the switches box offers it: a name in plain words (empty for
// a line of a presets file, which is its own name) and the switches it puts
// into the box.
struct NamedPreset
{
    wxString name;
    wxString switches;
};

// The switch presets offered in the switches box: the built-in ones, then
// those of the presets files.
wxArrayString BuiltInPresets();
// The same twelve, in the same order, each with its name (translated).
std::vector<NamedPreset> NamedBuiltInPresets();
// What the drop-down shows for a preset: "Name \u2014 switches", or the
// switches alone when it has no name. Very long switches are cut short
// with an ellipsis: the text shown only, never what the preset puts in.
wxString PresetLabel(const NamedPreset& preset);

// The user's own configuration folder ($XDG_CONFIG_HOME/quorvid, by
// default ~/.config/quorvid).
wxString UserConfigFolder();

// Non-blank lines of a presets file, trimmed of spaces and tabs, in file
// order. Any byte-order mark is honoured; without one the text is UTF-8.
// Every line is kept: one that is not valid in the file's encoding is read
// as Latin-1 (UTF-8 files) or with U+FFFD for what cannot be decoded.
// A missing or unreadable file gives nothing.
wxArrayString ReadPresetsFile(const wxString& path);
// The same for the file's bytes.
wxArrayString ParsePresetsText(const std::string& bytes);

// The presets files, in the order they are read: the program's resources
// folder, then the user's own configuration folder.
wxArrayString PresetsFileLocations(const wxString& resourcesDir, const wxString& userConfigDir);

#endif

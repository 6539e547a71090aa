#ifndef QUORVID_PRESETS_H
#define QUORVID_PRESETS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

// The switch presets offered in the switches box: the built-in ones, then
// those of the presets files.
wxArrayString BuiltInPresets();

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

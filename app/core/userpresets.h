#ifndef QUORVID_USERPRESETS_H
#define QUORVID_USERPRESETS_H

#include "app/core/presets.h"

#include <wx/string.h>

#include <vector>

// The presets a user saved, kept in one text file of their own: one preset
// a line, its name, a tab, its switches, with a backslash escaping a
// backslash, tab, line feed or carriage return inside either. Reading
// follows the presets files' rules (any encoding mark, any line ends, a
// line that is not UTF-8 read as Latin-1; "\\s" stands for a blank at
// either end of a line), so a damaged file still gives
// every line it holds; a line without a tab is a preset without a name.
// The file starts with a UTF-8 byte-order mark.
// Every change rewrites the whole file atomically: a new file in the same
// folder, flushed to the disk, then renamed over the old one, so a crash
// leaves either the old file or the new one, never half of one.
class UserPresetStore
{
public:
    // The file in the user's configuration folder.
    UserPresetStore();
    explicit UserPresetStore(const wxString& path) : m_path(path) {}

    const wxString& Path() const { return m_path; }
    // The saved presets, in file order; nothing for a missing file.
    std::vector<NamedPreset> Load() const;
    // True when a preset of that name is saved.
    bool Contains(const wxString& name) const;
    // Saves `preset`, replacing one of the same name in its place, or
    // adding it at the end. False, with `error` saying why, when the file
    // could not be written; the file is then as it was.
    bool Put(const NamedPreset& preset, wxString& error);
    // Removes the saved presets equal to `preset` (name and switches).
    bool Remove(const NamedPreset& preset, wxString& error);

private:
    bool Write(const std::vector<NamedPreset>& presets, wxString& error);

    wxString m_path;
};

// One line of the file, and back. Decoding a line without a tab gives a
// preset without a name.
wxString EncodePresetLine(const NamedPreset& preset);
NamedPreset DecodePresetLine(const wxString& line);

#endif

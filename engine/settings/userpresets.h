#ifndef QUORVID_USERPRESETS_H
#define QUORVID_USERPRESETS_H

#include "engine/settings/presets.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// The presets a user saved, kept in one text file of their own: one preset
// a line, its name, a tab, its switches (and, when it offers one, a tab and
// the output's suffix with its extension), with a backslash escaping a
// backslash, tab, line feed or carriage return inside either. Reading
// follows the presets files' rules (any encoding mark, any line ends, a
// line that is not UTF-8 read as Latin-1; "\\s" stands for a blank at
// either end of a line), so a damaged file still gives
// every line it holds; a line without a tab is a preset without a name.
// The file starts with a UTF-8 byte-order mark.
// A change is made to the file as it is at that moment, so that what
// other windows of the program saved meanwhile stays: under an exclusive
// lock (flock on a lock file beside it, removed afterwards), the file is
// read again, changed, and rewritten atomically (a new file in the same
// folder, flushed to the disk, then renamed over the old one), so a crash
// leaves either the old file or the new one, never half of one. Every
// line of the old file that is not the one changed is written back
// exactly, blank and odd ones too. A file that is there but cannot be read
// is never replaced.

// Why a change to the saved presets was not made.
struct PresetStoreError
{
    enum Kind
    {
        None,
        Unreadable,  // the file is there but cannot be read: replacing it would lose what it holds
        Busy,        // another program held the file's lock for too long
        NotWritten   // the changed file could not be written
    };
    Kind kind = None;
    // Which file and why, in the system's words.
    wxString message;
};

class UserPresetStore
{
public:
    // The file in the user's configuration folder.
    UserPresetStore();
    explicit UserPresetStore(const wxString& path) : m_path(path) {}

    const wxString& Path() const { return m_path; }
    // How long a change waits for another program's to end (10 s).
    void SetLockWait(int ms) { m_lockWaitMs = ms; }
    // The saved presets, in file order, from at most the first
    // kPresetsFileLimit bytes; nothing for a missing file. `state`, when
    // given, says what was found.
    std::vector<NamedPreset> Load(PresetsFileState* state = nullptr) const;
    // True when a preset of that name is saved.
    bool Contains(const wxString& name) const;
    // Saves `preset`, replacing one of the same name in its place, or
    // adding it at the end. False, with `error` saying why, when the file
    // was not changed.
    bool Put(const NamedPreset& preset, PresetStoreError& error);
    bool Put(const NamedPreset& preset, wxString& error);
    // Removes the saved presets equal to `preset` (name and switches).
    bool Remove(const NamedPreset& preset, PresetStoreError& error);
    bool Remove(const NamedPreset& preset, wxString& error);

private:
    using Lines = std::vector<std::string>;
    // Applies `edit` to the file's lines as they are now, under the lock.
    bool Change(const std::function<void(Lines&)>& edit, PresetStoreError& error);
    bool ReadForChange(Lines& lines, PresetStoreError& error) const;
    bool Write(const Lines& lines, PresetStoreError& error);
    void SetNotWritten(int code, PresetStoreError& error) const;

    wxString m_path;
    int m_lockWaitMs = 10000;
};

// One line of the file, and back. Decoding a line without a tab gives a
// preset without a name.
wxString EncodePresetLine(const NamedPreset& preset);
NamedPreset DecodePresetLine(const wxString& line);

#endif

#ifndef QUORVID_PRESETS_H
#define QUORVID_PRESETS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A preset as the switches box offers it: a name in plain words (empty for
// a line of a presets file, which is its own name), the switches it puts
// into the box and the output's suffix with the container's extension
// ("_h264.mp4", ".mp3") it offers the output field (empty for a line of a
// presets file, which names none).
struct NamedPreset
{
    wxString name;
    wxString switches;
    wxString output = wxString();
};

// The switch presets offered in the switches box: the built-in ones, then
// those of the presets files.
wxArrayString BuiltInPresets();
// The same twelve, in the same order, each with its name (translated, or
// in English as the program is written).
std::vector<NamedPreset> NamedBuiltInPresets(bool translated = true);
// What the drop-down shows for a preset: "Name \u2014 switches", or the
// switches alone when it has no name. Very long switches are cut short
// with an ellipsis: the text shown only, never what the preset puts in.
wxString PresetLabel(const NamedPreset& preset);

// The user's own configuration folder ($XDG_CONFIG_HOME/quorvid, by
// default ~/.config/quorvid).
wxString UserConfigFolder();

// How much of a presets file is read: a file cannot hold up the window.
const size_t kPresetsFileLimit = 1024 * 1024;

// What reading a presets file found.
struct PresetsFileState
{
    enum Status
    {
        Read,
        Missing,     // nothing at the name (or a part of its folder is no folder)
        Folder,      // a folder at the name
        NotAFile,    // a pipe, a device or a socket, or a link to one
        Unreadable   // there, but the system refused it (`error` says why)
    };
    Status status = Missing;
    int error = 0;
    // Larger than the limit: only its whole lines within the limit were read.
    bool cut = false;
};

// A presets file's bytes, never more than `limit` and only ever from a
// regular file: opening one never waits (a pipe without a writer) and a
// device is never read, even through a link.
struct PresetsFileText
{
    PresetsFileState state;
    std::string bytes;
};
PresetsFileText ReadPresetsBytes(const wxString& path, size_t limit = kPresetsFileLimit);

// What the status bar says about a presets file that was not read as a
// whole; empty when there is nothing to say (read, missing, a folder).
wxString PresetsFileNote(const wxString& path, const PresetsFileState& state);

// Non-blank lines of a presets file, trimmed of spaces and tabs, in file
// order. Any byte-order mark is honoured; without one the text is UTF-8.
// Every line is kept: one that is not valid in the file's encoding is read
// as Latin-1 (UTF-8 files) or with U+FFFD for what cannot be decoded.
// A missing or unreadable file gives nothing; `state`, when given, says
// what was found.
wxArrayString ReadPresetsFile(const wxString& path, PresetsFileState* state = nullptr);
// The same for the file's bytes.
wxArrayString ParsePresetsText(const std::string& bytes);

// Every line of a presets file, blank ones too, as UTF-8 bytes, for
// writing it again: a file without a wide byte-order mark keeps each
// line's own bytes, whatever they are; a UTF-16 or UTF-32 one is decoded.
// The UTF-8 byte-order mark is not part of the first line.
std::vector<std::string> PresetsFileLines(const std::string& bytes);
// A line of PresetsFileLines as ParsePresetsText reads it (trimmed).
wxString DecodePresetsLine(const std::string& line);

// The presets files, in the order they are read: the program's resources
// folder, then the user's own configuration folder.
wxArrayString PresetsFileLocations(const wxString& resourcesDir, const wxString& userConfigDir);

#endif

#include "engine/settings/userpresets.h"

#include "engine/files/lockfile.h"
#include "engine/files/scriptfile.h"
#include "engine/settings/presetoutput.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>

namespace
{
const char* const kFileName = "saved-presets.txt";
// The largest file a save reads back whole; a larger one is not replaced.
const size_t kChangeLimit = 256 * 1024 * 1024;

wxString Escape(const wxString& text)
{
    wxString escaped;
    for (wxUniChar c : text)
    {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

// The text of `line` from `begin` up to the first unescaped tab (or the
// end), unescaped; `end` is where that tab is, or npos.
wxString Unescape(const wxString& line, size_t begin, size_t& end)
{
    wxString text;
    end = wxString::npos;
    for (size_t i = begin; i < line.length(); ++i)
    {
        const wxUniChar c = line[i];
        if (c == '\t')
        {
            end = i;
            return text;
        }
        if (c != '\\' || i + 1 == line.length())
        {
            text += c;
            continue;
        }
        const wxUniChar next = line[++i];
        if (next == 't')
            text += '\t';
        else if (next == 'n')
            text += '\n';
        else if (next == 'r')
            text += '\r';
        else if (next == '\\')
            text += '\\';
        else if (next == 's')
            text += ' ';
        else
            text << '\\' << next;  // not an escape: kept as it stands
    }
    return text;
}
}

wxString EncodePresetLine(const NamedPreset& preset)
{
    wxString line = Escape(preset.name) + "\t" + Escape(preset.switches);
    if (!preset.output.empty())
        line += "\t" + Escape(preset.output);
    // Blanks at a line's ends are trimmed when it is read: those are escaped.
    if (line.StartsWith(" "))
        line.replace(0, 1, "\\s");
    if (line.EndsWith(" "))
        line.replace(line.length() - 1, 1, "\\s");
    return line;
}

namespace
{
// An output's suffix has no blank and an extension with a letter in it
// (".mp4", not the ".5" of "volume=1.5").
bool LooksLikeOutput(const wxString& field)
{
    const wxString extension = PresetOutput::ExtensionOf(field, false);
    if (field.Contains(" ") || extension.empty())
        return false;
    for (wxUniChar c : extension)
        if (wxIsalpha(c))
            return true;
    return false;
}
} // namespace

NamedPreset DecodePresetLine(const wxString& line)
{
    NamedPreset preset;
    std::vector<wxString> fields;
    for (size_t from = 0, tab = 0; tab != wxString::npos; from = tab + 1)
        fields.push_back(Unescape(line, from, tab));
    if (fields.size() == 1)
    {
        preset.switches = fields[0];
        return preset;
    }
    preset.name = fields[0];
    // A third field is the output's suffix when it names an extension;
    // anything else after the first tab, further tabs included, is switches
    // (a line written by hand).
    if (fields.size() > 2 && LooksLikeOutput(fields.back()))
    {
        preset.output = fields.back();
        fields.pop_back();
    }
    for (size_t i = 1; i < fields.size(); ++i)
        preset.switches += (i > 1 ? "\t" : "") + fields[i];
    return preset;
}

UserPresetStore::UserPresetStore() : m_path(wxFileName(UserConfigFolder(), kFileName).GetFullPath()) {}

std::vector<NamedPreset> UserPresetStore::Load(PresetsFileState* state) const
{
    std::vector<NamedPreset> presets;
    for (const wxString& line : ReadPresetsFile(m_path, state))
    {
        NamedPreset preset = DecodePresetLine(line);
        // A line that is only a name and a tab has nothing to put in the box.
        if (!preset.switches.empty())
            presets.push_back(preset);
    }
    return presets;
}

bool UserPresetStore::Contains(const wxString& name) const
{
    const std::vector<NamedPreset> presets = Load();
    return std::any_of(presets.begin(), presets.end(), [&](const NamedPreset& p) { return p.name == name; });
}

namespace
{
// The preset a line of the file offers, as Load reads it; false for a
// line that offers none (blank, or a name without switches).
bool OfferedBy(const std::string& line, NamedPreset& preset)
{
    const wxString text = DecodePresetsLine(line);
    if (text.empty())
        return false;
    preset = DecodePresetLine(text);
    return !preset.switches.empty();
}

std::string LineOf(const NamedPreset& preset)
{
    return EncodePresetLine(preset).utf8_string();
}
}

bool UserPresetStore::Put(const NamedPreset& preset, PresetStoreError& error)
{
    return Change(
        [&](Lines& lines) {
            NamedPreset offered;
            for (std::string& line : lines)
                if (OfferedBy(line, offered) && offered.name == preset.name)
                {
                    line = LineOf(preset);
                    return;
                }
            lines.push_back(LineOf(preset));
        },
        error);
}

bool UserPresetStore::Remove(const NamedPreset& preset, PresetStoreError& error)
{
    return Change(
        [&](Lines& lines) {
            NamedPreset offered;
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) {
                                           return OfferedBy(line, offered) && offered.name == preset.name &&
                                                  offered.switches == preset.switches;
                                       }),
                        lines.end());
        },
        error);
}

bool UserPresetStore::Put(const NamedPreset& preset, wxString& error)
{
    PresetStoreError why;
    const bool put = Put(preset, why);
    error = why.message;
    return put;
}

bool UserPresetStore::Remove(const NamedPreset& preset, wxString& error)
{
    PresetStoreError why;
    const bool removed = Remove(preset, why);
    error = why.message;
    return removed;
}

void UserPresetStore::SetNotWritten(int code, PresetStoreError& error) const
{
    error.kind = PresetStoreError::NotWritten;
    error.message = wxString::Format(_("Could not save the presets file %s."), m_path);
    if (code != 0)
        error.message << "\n" << wxSysErrorMsgStr(code);
}

bool UserPresetStore::Change(const std::function<void(Lines&)>& edit, PresetStoreError& error)
{
    error = PresetStoreError();
    const wxString folder = wxFileName(m_path).GetPath();
    if (!wxFileName::DirExists(folder))
    {
        // The system's reason goes into the caller's message, not a box of
        // wx's own. (Swapping the log target to catch it would flush the log.)
        const wxLogNull quiet;
        if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        {
            SetNotWritten(wxSysErrorCode(), error);
            return false;
        }
    }
    LockFile lock;
    const LockFile::Result locked = lock.Take(m_path, m_lockWaitMs);
    if (locked == LockFile::Failed)
    {
        SetNotWritten(lock.Error(), error);
        return false;
    }
    if (locked == LockFile::TimedOut)
    {
        error.kind = PresetStoreError::Busy;
        error.message = wxString::Format(_("Could not save the presets file %s: another program kept it locked."),
                                         m_path);
        return false;
    }
    Lines lines;
    if (!ReadForChange(lines, error))
        return false;
    edit(lines);
    return Write(lines, error);
}

bool UserPresetStore::ReadForChange(Lines& lines, PresetStoreError& error) const
{
    const PresetsFileText text = ReadPresetsBytes(m_path, kChangeLimit);
    const PresetsFileState& state = text.state;
    if (state.status == PresetsFileState::Missing)
        return true;
    if (state.status == PresetsFileState::Read && !state.cut)
    {
        lines = PresetsFileLines(text.bytes);
        return true;
    }
    // Replacing what cannot be read as a whole would lose the presets in it.
    wxString reason;
    if (state.status == PresetsFileState::Folder)
        reason = wxSysErrorMsgStr(EISDIR);
    else if (state.status == PresetsFileState::NotAFile)
        reason = _("It is not a regular file.");
    else if (state.cut)
        reason = wxSysErrorMsgStr(EFBIG);
    else
        reason = wxSysErrorMsgStr(state.error);
    error.kind = PresetStoreError::Unreadable;
    error.message =
        wxString::Format(_("The presets file %s cannot be read, so saving would replace the presets it holds."), m_path) +
        "\n" + reason;
    return false;
}

bool UserPresetStore::Write(const Lines& lines, PresetStoreError& error)
{
    // A byte-order mark first: one that a first name begins with is then
    // read as part of the name, not taken for the file's mark.
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines)
        text.append(line).append(1, '\n');
    TextFileWriter writer;
    bool ok = writer.Open(m_path, TextFileWriter::Replace) && writer.WriteBytes(text);
    // A failed write makes Close remove the new file: the old one stays.
    const bool closed = writer.Close();
    if (ok && closed)
        return true;
    SetNotWritten(writer.FirstErrorCode(), error);
    return false;
}

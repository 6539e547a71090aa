#include "app/core/userpresets.h"

#include "app/core/scriptfile.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

namespace
{
const char* const kFileName = "saved-presets.txt";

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
    // Blanks at a line's ends are trimmed when it is read: those are escaped.
    if (line.StartsWith(" "))
        line.replace(0, 1, "\\s");
    if (line.EndsWith(" "))
        line.replace(line.length() - 1, 1, "\\s");
    return line;
}

NamedPreset DecodePresetLine(const wxString& line)
{
    NamedPreset preset;
    size_t tab;
    const wxString first = Unescape(line, 0, tab);
    if (tab == wxString::npos)
    {
        preset.switches = first;
        return preset;
    }
    preset.name = first;
    // Everything after the first tab, further tabs included, is switches.
    wxString rest;
    size_t from = tab + 1, next;
    while (true)
    {
        rest += Unescape(line, from, next);
        if (next == wxString::npos)
            break;
        rest += '\t';
        from = next + 1;
    }
    preset.switches = rest;
    return preset;
}

UserPresetStore::UserPresetStore() : m_path(wxFileName(UserConfigFolder(), kFileName).GetFullPath()) {}

std::vector<NamedPreset> UserPresetStore::Load() const
{
    std::vector<NamedPreset> presets;
    for (const wxString& line : ReadPresetsFile(m_path))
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

bool UserPresetStore::Put(const NamedPreset& preset, wxString& error)
{
    // Read afresh: another window of the program may have saved meanwhile.
    std::vector<NamedPreset> presets = Load();
    auto same = std::find_if(presets.begin(), presets.end(), [&](const NamedPreset& p) { return p.name == preset.name; });
    if (same != presets.end())
        same->switches = preset.switches;
    else
        presets.push_back(preset);
    return Write(presets, error);
}

bool UserPresetStore::Remove(const NamedPreset& preset, wxString& error)
{
    std::vector<NamedPreset> presets = Load();
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&](const NamedPreset& p) {
                                     return p.name == preset.name && p.switches == preset.switches;
                                 }),
                  presets.end());
    return Write(presets, error);
}

bool UserPresetStore::Write(const std::vector<NamedPreset>& presets, wxString& error)
{
    const wxString folder = wxFileName(m_path).GetPath();
    int code = 0;
    bool ok = wxFileName::DirExists(folder);
    if (!ok)
    {
        // The system's reason goes into the caller's message, not a box of
        // wx's own. (Swapping the log target to catch it would flush the log.)
        const wxLogNull quiet;
        ok = wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        if (!ok)
            code = wxSysErrorCode();
    }
    TextFileWriter writer;
    ok = ok && writer.Open(m_path, TextFileWriter::Replace);
    // A byte-order mark first: one that a first name begins with is then
    // read as part of the name, not taken for the file's mark.
    if (ok)
        ok = writer.Write(wxString(wxUniChar(0xFEFF)));
    for (size_t i = 0; ok && i < presets.size(); ++i)
        ok = writer.WriteLine(EncodePresetLine(presets[i]));
    // A failed line makes Close remove the new file: the old one stays.
    const bool closed = writer.Close();
    ok = ok && closed;
    if (code == 0)
        code = writer.FirstErrorCode();
    if (!ok)
    {
        error = wxString::Format(_("Could not save the presets file %s."), m_path);
        if (code != 0)
            error << "\n" << wxSysErrorMsgStr(code);
    }
    return ok;
}

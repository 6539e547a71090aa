#include "engine/files/pathtext.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/xlocale.h>

#include <cstdint>
#include <limits>
#include <string>

namespace
{

// Paths here come from the file system, where "$HOME" and "~" are ordinary
// names: no environment or tilde expansion, and no case folding either,
// which would change names on a case-sensitive file system.
const int kNormaliseFlags = wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

bool Normalised(const wxString& path, wxFileName& out)
{
    out.Assign(path);
    return out.Normalize(kNormaliseFlags);
}

// The white space the C library's number conversions skip in the "C" locale.
bool IsCSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Parses a base-10 integer at the front of text the way wcstol does (white
// space, optional sign, digits) and reports how many characters it took
// (0 when there are no digits). The value saturates at the 32-bit range, so
// an overlong run of digits gives a clear answer instead of overflowing.
long ParseLong(const wxString& text, size_t& used)
{
    const size_t n = text.length();
    size_t i = 0;
    while (i < n && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const size_t firstDigit = i;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
    {
        if (magnitude < limit)
        {
            magnitude = magnitude * 10 + (text[i].GetValue() - '0');
            if (magnitude > limit)
                magnitude = limit;
        }
        ++i;
    }
    if (i == firstDigit)
    {
        used = 0;
        return 0;
    }
    used = i;
    return long(negative ? -magnitude : magnitude);
}

// Parses a floating-point number at the front of text exactly as wcstod does
// in the "C" locale, so a point is the decimal separator whatever locale the
// process runs in.
double ParseDouble(const wxString& text, size_t& used)
{
    const std::wstring buffer = text.ToStdWstring();
    const wchar_t* start = buffer.c_str();
    wchar_t* end = nullptr;
    const double value = wxStrtod_l(start, &end, wxCLocale);
    used = end ? size_t(end - start) : 0;
    return used ? value : 0.0;
}

// Leaves in text what follows the number, minus the separator after it.
void ConsumeToken(wxString& text, size_t used)
{
    const size_t rest = text.length() - used;
    if (rest < 2)
        text.clear();
    else
        text.erase(0, used + 1);
}

} // namespace

wxString PathText::GetStartFolder(wxString folder)
{
    wxString result = folder;
    wxFileName name;
    name.AssignDir(folder);
    // Climb to the nearest folder that still exists.
    while (!result.empty() && !name.DirExists() && name.GetDirCount() > 0)
    {
        name.RemoveLastDir();
        result = name.GetPath(wxPATH_GET_VOLUME);
    }
    // A Linux path has no drive: a relative path stands for "no volume" and
    // "/" for the bare root of a drive; neither is a useful place to open in.
    if (result.empty() || !name.IsAbsolute() || result == wxFileName::GetPathSeparator())
        result = wxStandardPaths::Get().GetAppDocumentsDir();
    return result;
}

wxString PathText::GetFolderPart(wxString path)
{
    wxFileName name;
    if (!Normalised(path, name))
        return wxString();
    return name.GetPath(wxPATH_GET_VOLUME);
}

wxString PathText::GetFullNamePart(wxString path)
{
    wxFileName name;
    if (!Normalised(path, name))
        return wxString();
    return name.GetFullName();
}

wxString PathText::GetExtPart(wxString path)
{
    wxFileName name;
    if (!Normalised(path, name))
        return wxString();
    return name.GetExt();
}

wxString PathText::StripExtension(wxString name)
{
    const size_t dot = name.rfind('.');
    if (dot == wxString::npos || dot == 0)
        return name;
    const size_t sep = name.find_last_of(wxFileName::GetPathSeparators());
    // A dot that opens the file-name part marks a hidden file, not an
    // extension, just as one at the very start of the text does.
    if (sep != wxString::npos && dot <= sep + 1)
        return name;
    wxString stripped = name.Left(dot);
    TrimTrailing(stripped, ".");
    return stripped;
}

wxString PathText::DisplayName(const wxString& path)
{
    // wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA carries byte b as U+100000 + b.
    wxString shown;
    for (wxUniChar c : path)
    {
        const wxUint32 value = c.GetValue();
        if (value >= 0x100000 && value <= 0x1000FF)
            shown += wxString::Format("\\x%02X", unsigned(value - 0x100000));
        else
            shown += c;
    }
    return shown;
}

wxString PathText::DisplayLine(const wxString& name)
{
    wxString shown;
    for (wxUniChar c : DisplayName(name))
    {
        const wxUint32 value = c.GetValue();
        if (value < 0x20 || value == 0x7F)
            shown += wxString::Format("\\x%02X", unsigned(value));
        else
            shown += c;
    }
    return shown;
}

void PathText::TrimLeading(wxString& text, wxString set)
{
    size_t count = 0;
    while (count < text.length() && set.find(text[count]) != wxString::npos)
        ++count;
    text.erase(0, count);
}

void PathText::TrimTrailing(wxString& text, wxString set)
{
    size_t keep = text.length();
    while (keep > 0 && set.find(text[keep - 1]) != wxString::npos)
        --keep;
    text.erase(keep);
}

long PathText::ReadIntToken(wxString& text)
{
    TrimLeading(text, " \t");
    size_t used = 0;
    const long value = ParseLong(text, used);
    ConsumeToken(text, used);
    return value;
}

double PathText::ReadDoubleToken(wxString& text)
{
    TrimLeading(text, " \t");
    size_t used = 0;
    const double value = ParseDouble(text, used);
    ConsumeToken(text, used);
    return value;
}

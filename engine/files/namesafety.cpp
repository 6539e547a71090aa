#include "engine/files/namesafety.h"

#include "engine/files/filenamefit.h"

#include <wx/filename.h>

#include <sys/vfs.h>

namespace
{
// From linux/magic.h; FUSE stands for ntfs-3g and exfat-fuse, which a
// statfs cannot tell from other FUSE file systems: the stricter rules then
// cost a replaced ':' at most, the looser ones a failed name.
const unsigned long kWindowsFileSystems[] = {
    0x4d44,      // vfat, msdos
    0x2011BAB0,  // exfat
    0x5346544e,  // ntfs
    0x7366746e,  // ntfs3
    0x65735546,  // fuse, fuseblk
};

bool RefusedOnWindows(wxUniChar c)
{
    return c < 0x20 || wxString(":*?\"<>|\\").Find(c) != wxNOT_FOUND;
}
}

NameRules NameRulesOf(const wxString& folder)
{
    NameRules rules;
    wxFileName dir = wxFileName::DirName(folder);
    dir.MakeAbsolute();
    // A folder the job is about to make is on its nearest existing ancestor's file system.
    while (dir.GetDirCount() > 0 && !dir.DirExists())
        dir.RemoveLastDir();
    struct statfs info;
    const wxCharBuffer path = dir.GetPath(wxPATH_GET_VOLUME).fn_str();
    if (!path.data() || statfs(path.data(), &info) != 0)
        return rules;
    for (const unsigned long magic : kWindowsFileSystems)
        if (static_cast<unsigned long>(info.f_type) == magic)
            rules.windowsNames = true;
    return rules;
}

wxString SafeNamePart(const wxString& text, const NameRules& rules)
{
    wxString safe;
    safe.reserve(text.length());
    for (const wxUniChar c : text)
    {
        const bool refused = c == '/' || c == 0 || (rules.windowsNames && RefusedOnWindows(c));
        safe += refused ? wxUniChar('_') : c;
    }
    return safe;
}

wxString FinishName(const wxString& name, const NameRules& rules, size_t extStart)
{
    // What follows the last dot is kept whole only while it is short enough
    // to be an extension: a long one would leave no room for the name, and
    // the whole is then cut as one.
    constexpr size_t kLongestExtensionBytes = 32;
    if (extStart != wxString::npos && name.Mid(extStart).utf8_string().size() > kLongestExtensionBytes)
        extStart = wxString::npos;
    const wxString stem = extStart == wxString::npos ? name : name.Left(extStart);
    const wxString ext = extStart == wxString::npos ? wxString() : name.Mid(extStart);
    wxString fitted = FitFileName(wxString(), stem, ext);
    // Those file systems drop a name's trailing dots and blanks, so that
    // "a." and "a" would be one file; a cut can leave one at the end too.
    if (rules.windowsNames)
        for (size_t i = fitted.length(); i > 0 && (fitted[i - 1] == '.' || fitted[i - 1] == ' '); --i)
            fitted[i - 1] = '_';
    return fitted;
}

wxString ClashKey(const wxString& path, const NameRules& rules)
{
    return rules.windowsNames ? path.Lower() : path;
}

/*
 * Two tests decide whether an output would land on an input: the names compared without case, then
 * the device and inode that stat finds behind them. InputSet does the inputs' half of both tests
 * once and keeps the results in sets, so each later question needs one fold and at most one stat.
 */
#include "engine/files/fileidentity.h"

#include <sys/stat.h>

#include <cerrno>

#include <wx/translation.h>

bool WouldReplaceInput(const wxString& output, const wxString& input)
{
    if (output.CmpNoCase(input) == 0)
        return true;
    struct stat outputInfo, inputInfo;
    // An output that does not exist yet has no inode to compare, so only its name could have
    // matched.
    if (stat(output.fn_str(), &outputInfo) != 0 || stat(input.fn_str(), &inputInfo) != 0)
        return false;
    return outputInfo.st_dev == inputInfo.st_dev && outputInfo.st_ino == inputInfo.st_ino;
}

wxString FindReplacedInput(const wxString& output, const wxArrayString& inputs)
{
    for (const wxString& input : inputs)
        if (WouldReplaceInput(output, input))
            return input;
    return wxString();
}

namespace
{
// CmpNoCase compares character by character through wxTolower, as Lower()
// folds: equal folded texts are exactly the names CmpNoCase calls equal.
std::wstring Folded(const wxString& name)
{
    return name.Lower().ToStdWstring();
}

wxString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return _("a folder");
    if (S_ISFIFO(mode))
        return _("a named pipe");
    if (S_ISSOCK(mode))
        return _("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return _("a device");
    return _("not a regular file");
}
}

InputSet::InputSet(const wxArrayString& inputs)
{
    m_foldedNames.reserve(inputs.size());
    for (const wxString& input : inputs)
    {
        m_foldedNames.insert(Folded(input));
        // stat, never open: opening a named pipe waits for a writer.
        struct stat info;
        if (stat(input.fn_str(), &info) != 0)
        {
            // ENOTDIR means a parent in the path is not a folder, so the file is as absent as with
            // ENOENT.
            m_unusable.push_back({input, errno == ENOENT || errno == ENOTDIR ? _("not found") : _("cannot be read")});
            continue;
        }
        if (!S_ISREG(info.st_mode))
            m_unusable.push_back({input, KindOf(info.st_mode)});
        // Inputs that are not regular files are recorded here too, so an output leading to one
        // still matches.
        m_files.insert({info.st_dev, info.st_ino});
    }
}

bool InputSet::WouldReplace(const wxString& output) const
{
    if (m_foldedNames.count(Folded(output)))
        return true;
    struct stat info;
    if (stat(output.fn_str(), &info) != 0)
        return false;
    return m_files.count({info.st_dev, info.st_ino}) != 0;
}

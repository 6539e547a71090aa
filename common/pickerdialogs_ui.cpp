/*
 * Wraps the toolkit's file and folder dialogs so that a choice can also be set by code instead of
 * being made in the window. Until SetChosenPaths or SetChosenPath is called, the getters pass
 * through to the base class; afterwards they answer from the stored choice, deriving folder and
 * file names from the stored paths. Filter strings are adapted before the base file dialog is
 * built, since GTK matches "*.*" literally and would hide names without a dot.
 */
#include "common/pickerdialogs.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

wxString AdaptAllFilesWildcard(const wxString& wildcard)
{
#ifdef __WXGTK__
    // A filter string alternates description|pattern|description|pattern...;
    // a string without '|' is a bare pattern. Patterns may list several
    // masks separated by ';'.
    const bool barePattern = !wildcard.Contains("|");
    wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    // In "Video|*.avi; *.*|All|*.*" the patterns sit at indexes 1 and 3, so the loop starts at 1
    // and steps by 2. The first becomes "*.avi;*" and the second "*". Empty fields are kept when
    // splitting, or the later patterns would shift to the wrong index.
    for (size_t i = barePattern ? 0 : 1; i < parts.size(); i += 2)
    {
        wxArrayString masks = wxStringTokenize(parts[i], ";", wxTOKEN_RET_EMPTY_ALL);
        for (wxString& mask : masks)
            if (mask.Strip(wxString::both) == "*.*")
                mask = "*";
        // The '\0' turns off wxJoin's escaping, so a backslash in a mask stays as it was.
        parts[i] = wxJoin(masks, ';', '\0');
    }
    return wxJoin(parts, '|', '\0');
#else
    return wildcard;
#endif
}

PickerFileDialog::PickerFileDialog(wxWindow* parent, const wxString& message,
                                   const wxString& defaultDir, const wxString& defaultFile,
                                   const wxString& wildcard, long style, const wxString& name)
    : wxFileDialog(parent, message, defaultDir, defaultFile, AdaptAllFilesWildcard(wildcard),
                   style, wxDefaultPosition, wxDefaultSize, name)
{
    // GTK's dialogs ignore the name they are given.
    SetName(name);
}

void PickerFileDialog::SetChosenPaths(const wxArrayString& paths)
{
    // A separate flag, because an empty list is a choice too: the getters then return nothing
    // instead of asking the dialog.
    m_hasChosen = true;
    m_chosen = paths;
}

wxString PickerFileDialog::GetPath() const
{
    if (!m_hasChosen)
        return wxFileDialog::GetPath();
    return m_chosen.empty() ? wxString() : m_chosen[0];
}

void PickerFileDialog::GetPaths(wxArrayString& paths) const
{
    if (!m_hasChosen)
        return wxFileDialog::GetPaths(paths);
    paths = m_chosen;
}

wxString PickerFileDialog::GetDirectory() const
{
    if (!m_hasChosen)
        return wxFileDialog::GetDirectory();
    // Taken from the first path, so it agrees with GetPath when the stored paths lie in several
    // folders.
    return m_chosen.empty() ? wxString() : wxFileName(m_chosen[0]).GetPath();
}

wxString PickerFileDialog::GetFilename() const
{
    if (!m_hasChosen)
        return wxFileDialog::GetFilename();
    return m_chosen.empty() ? wxString() : wxFileName(m_chosen[0]).GetFullName();
}

void PickerFileDialog::GetFilenames(wxArrayString& files) const
{
    if (!m_hasChosen)
        return wxFileDialog::GetFilenames(files);
    files.clear();
    for (const wxString& path : m_chosen)
        files.push_back(wxFileName(path).GetFullName());
}

PickerDirDialog::PickerDirDialog(wxWindow* parent, const wxString& message,
                                 const wxString& defaultPath, long style, const wxString& name)
    : wxDirDialog(parent, message, defaultPath, style, wxDefaultPosition, wxDefaultSize, name),
      m_startFolder(defaultPath)
{
    SetName(name);
}

void PickerDirDialog::SetChosenPath(const wxString& path)
{
    m_hasChosen = true;
    m_chosen = path;
}

wxString PickerDirDialog::GetPath() const
{
    return m_hasChosen ? m_chosen : wxDirDialog::GetPath();
}

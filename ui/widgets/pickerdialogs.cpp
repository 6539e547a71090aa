#include "ui/widgets/pickerdialogs.h"

#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

#ifdef __WXGTK__
#include <glib.h>

#include <dlfcn.h>
#endif

namespace
{
#ifdef __WXGTK__
// wx 3.2 reads the GTK chooser's names as strict UTF-8, which turns a name
// that is not UTF-8 (Linux names are bytes) into an empty string. The names
// are read from the chooser here and converted with wxConvFileName, which
// carries such bytes through unchanged. GTK is loaded already, as wx runs on
// it; its three functions are looked up in the process rather than linked,
// so building needs no GTK development files.
typedef GSList* (*GetFilenamesFunction)(void*);
typedef gchar* (*GetFilenameFunction)(void*);

template <typename Function>
Function GtkFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

wxString FromFileSystem(const gchar* bytes)
{
    return bytes ? wxString(bytes, *wxConvFileName) : wxString();
}

// The chooser's one name (its folder when `folder`), or "" with none.
wxString ChooserName(const wxWindow* dialog, bool folder)
{
    const auto get = GtkFunction<GetFilenameFunction>(folder ? "gtk_file_chooser_get_current_folder"
                                                             : "gtk_file_chooser_get_filename");
    if (!get || !dialog->GetHandle())
        return wxString();
    gchar* name = get(dialog->GetHandle());
    const wxString path = FromFileSystem(name);
    g_free(name);
    return path;
}

bool ChooserNames(const wxWindow* dialog, wxArrayString& paths)
{
    const auto get = GtkFunction<GetFilenamesFunction>("gtk_file_chooser_get_filenames");
    if (!get || !dialog->GetHandle())
        return false;
    paths.clear();
    GSList* names = get(dialog->GetHandle());
    for (GSList* item = names; item; item = item->next)
    {
        paths.push_back(FromFileSystem(static_cast<const gchar*>(item->data)));
        g_free(item->data);
    }
    g_slist_free(names);
    return true;
}
#endif

// True when a name holds bytes that are not UTF-8, which wx's own reading
// of the chooser loses.
bool HasCarriedBytes(const wxString& path)
{
    for (wxUniChar c : path)
        if (c.GetValue() >= 0x100000 && c.GetValue() <= 0x1000FF)
            return true;
    return false;
}
}

wxString AdaptAllFilesWildcard(const wxString& wildcard)
{
#ifdef __WXGTK__
    // A filter string alternates description|pattern|description|pattern...;
    // a string without '|' is a bare pattern. Patterns may list several
    // masks separated by ';'.
    const bool barePattern = !wildcard.Contains("|");
    wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    for (size_t i = barePattern ? 0 : 1; i < parts.size(); i += 2)
    {
        wxArrayString masks = wxStringTokenize(parts[i], ";", wxTOKEN_RET_EMPTY_ALL);
        for (wxString& mask : masks)
            if (mask.Strip(wxString::both) == "*.*")
                mask = "*";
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
    m_hasChosen = true;
    m_chosen = paths;
}

wxString PickerFileDialog::GetPath() const
{
#ifdef __WXGTK__
    if (!m_hasChosen)
    {
        const wxString raw = ChooserName(this, false);
        if (HasCarriedBytes(raw))
            return raw;
    }
#endif
    if (!m_hasChosen)
        return wxFileDialog::GetPath();
    return m_chosen.empty() ? wxString() : m_chosen[0];
}

void PickerFileDialog::GetPaths(wxArrayString& paths) const
{
#ifdef __WXGTK__
    wxArrayString raw;
    if (!m_hasChosen && HasFlag(wxFD_MULTIPLE) && ChooserNames(this, raw))
    {
        for (const wxString& path : raw)
            if (HasCarriedBytes(path))
            {
                paths = raw;
                return;
            }
    }
#endif
    if (!m_hasChosen)
        return wxFileDialog::GetPaths(paths);
    paths = m_chosen;
}

wxString PickerFileDialog::GetDirectory() const
{
#ifdef __WXGTK__
    if (!m_hasChosen)
    {
        const wxString raw = ChooserName(this, true);
        if (HasCarriedBytes(raw))
            return raw;
    }
#endif
    if (!m_hasChosen)
        return wxFileDialog::GetDirectory();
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
#ifdef __WXGTK__
    if (!m_hasChosen)
    {
        const wxString raw = ChooserName(this, false);
        if (HasCarriedBytes(raw))
            return raw;
    }
#endif
    return m_hasChosen ? m_chosen : wxDirDialog::GetPath();
}

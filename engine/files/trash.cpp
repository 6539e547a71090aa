/*
 * Tells whether a path lies in a Trash folder, and moves a file there through GIO.
 */
#include "engine/files/trash.h"

#include <wx/filename.h>

#include <gio/gio.h>

bool IsInTrash(const wxString& path)
{
    // The closing slash keeps a sibling such as "Trash-old" from matching.
    const wxString home = wxString::FromUTF8(g_get_user_data_dir()) + "/Trash/";
    if (path.StartsWith(home))
        return true;
    // Only folders are compared, so a file itself named .Trash does not match.
    const wxArrayString folders = wxFileName(path).GetDirs();
    // A volume's own Trash, at its top.
    for (const wxString& folder : folders)
        if (folder == ".Trash" || folder.StartsWith(".Trash-"))
            return true;
    return false;
}

bool MoveToTrash(const wxString& path, wxString& why)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
    {
        why = "the name cannot be passed to the system";
        return false;
    }
    GFile* file = g_file_new_for_path(name.data());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    if (!moved)
    {
        why = wxString::FromUTF8(error ? error->message : "unknown error");
        // The error is ours to free, once its message has been copied.
        g_clear_error(&error);
    }
    g_object_unref(file);
    return moved;
}

#ifndef QUORVID_TRASH_H
#define QUORVID_TRASH_H

// Moving a file to the desktop's Trash (the freedesktop.org one, through
// GIO): it can be restored from there, with the .trashinfo that says where
// it came from. Nothing here ever unlinks a file.

#include <wx/string.h>

// Whether `path` is inside a Trash folder already (the home Trash, or a
// volume's .Trash-<uid> or .Trash/<uid>).
bool IsInTrash(const wxString& path);

// Moves `path` to the Trash; false, with GIO's words in `why` ("Unable to
// find or create trash directory for ..."), when it stays where it is.
bool MoveToTrash(const wxString& path, wxString& why);

#endif

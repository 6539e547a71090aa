/*
 * Builds the list one line per path and stops at the first path holding a line break.
 */
#include "engine/files/concatlist.h"

#include <wx/arrstr.h>

bool MakeConcatListLine(const wxString& path, wxString& line)
{
    if (path.find_first_of("\r\n") != wxString::npos)
        return false;
    wxString quoted = path;
    // The quote is closed, an escaped one written and the quote reopened: it's becomes 'it'\''s'.
    quoted.Replace("'", "'\\''");
    line = "file '" + quoted + "'\n";
    return true;
}

bool MakeConcatList(const wxArrayString& paths, wxString& list, wxString& badPath)
{
    list.clear();
    for (const wxString& path : paths)
    {
        wxString line;
        if (!MakeConcatListLine(path, line))
        {
            badPath = path;
            return false;
        }
        list += line;
    }
    return true;
}

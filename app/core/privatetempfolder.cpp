#include "app/core/privatetempfolder.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <stdlib.h>

#include <vector>

PrivateTempFolder::PrivateTempFolder(const wxString& parent)
{
    // An owned copy: fn_str() of a temporary points into that temporary.
    const wxCharBuffer pattern(wxFileName(parent, "quorvid-XXXXXX").GetFullPath().fn_str());
    std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
    // mkdtemp creates the folder with mode 0700.
    if (mkdtemp(name.data()))
        m_path = wxString(name.data(), *wxConvFileName);
}

PrivateTempFolder::~PrivateTempFolder()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

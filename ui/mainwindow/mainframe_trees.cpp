// Folders added with their subfolders: the question on a drop, and the
// trees' files with the folder each came from.
#include "ui/mainwindow/mainframe.h"

#include "engine/files/inputfiles.h"
#include "engine/files/pathtext.h"
#include "ui/mainwindow/inputfilespanel.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

bool MainFrame::AskForSubfolders(const wxArrayString& names)
{
    size_t subfolders = 0;
    for (const wxString& name : names)
        if (wxFileName::DirExists(name))
            subfolders += CountSubfolders(name);
    if (subfolders == 0)
        return false;
    const wxString question = wxString::Format(
        wxPLURAL("Add the files of its %zu subfolder too?", "Add the files of its %zu subfolders too?", subfolders),
        subfolders);
    wxMessageDialog dialog(this, question, _("Add folder"), wxYES_NO | wxICON_QUESTION);
    return dialog.ShowModal() == wxID_YES;
}

void MainFrame::ExpandFolderTrees(const wxArrayString& names, wxArrayString& files, wxArrayString& skipped)
{
    wxArrayString plain, roots;
    for (const wxString& name : names)
    {
        if (wxFileName::DirExists(name))
            ExpandFolderTree(name, files, roots, skipped);
        else
            plain.push_back(name);
    }
    // Known before the rows show, so that their Folder column reads from the tree.
    m_inputFilesPanel->SetRoots(files, roots);
    SplitRegularFiles(plain, files, skipped);
}

/*
 * Each function shows one modal dialog, starting in a folder the caller keeps, and writes the
 * choice back through its reference parameters. The return value is the dialog's own, except that
 * a confirmed dialog without a usable path is turned into wxID_CANCEL by the two file pickers. The
 * remembered folder changes only when wxID_OK is returned.
 */
#include "ui/widgets/pickers.h"

#include "engine/files/naturalorder.h"
#include "engine/files/outputfiles.h"
#include "engine/files/pathtext.h"
#include "ui/widgets/pickerdialogs.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

int Pickers::SelectInputFiles(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                   wxArrayString& paths, wxString message, bool sort)
{
    if (message.empty())
        message = _("Select Input Files...");
    PickerFileDialog dialog(parent, message, PathText::GetStartFolder(rememberedFolder), wxString(), wildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE, "filedlg");
    const int result = dialog.ShowModal();
    if (result != wxID_OK)
    {
        paths.Empty();
        return result;
    }
    dialog.GetPaths(paths);
    if (paths.empty())
        return wxID_CANCEL;
    // The folder of the first pick as the dialog gave it, before sorting.
    rememberedFolder = PathText::GetFolderPart(paths[0]);
    if (sort)
        NaturalSort(paths);
    return wxID_OK;
}

int Pickers::SelectOutputFile(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                   wxString& path, wxString& ext, wxString message,
                                   wxFileDialogCustomizeHook* options)
{
    // Only the name part of the old path is offered; the folder comes from rememberedFolder, even
    // if the path lay elsewhere.
    const wxString defaultName = path.empty() ? wxString() : PathText::GetFullNamePart(path);
    if (message.empty())
        message = _("Select Output File Name...");
    PickerFileDialog dialog(parent, message, PathText::GetStartFolder(rememberedFolder), defaultName, wildcard,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "filedlg");
    if (options)
        dialog.SetCustomizeHook(*options);
    int result = dialog.ShowModal();
    if (result != wxID_OK)
        return result;
    // From here path and ext hold the new choice even if a check below turns the result into
    // wxID_CANCEL, so the return value decides whether they count. Cancelling the dialog itself
    // leaves both as they were.
    path = dialog.GetPath();
    ext = PathText::GetExtPart(path).MakeLower();
    wxString error;
    if (path.empty())
        result = wxID_CANCEL;
    else if (!OutputFiles::CanWriteFile(wxFileName(path), error))
    {
        wxLogError("%s", error);
        result = wxID_CANCEL;
    }
    if (result == wxID_OK)
        rememberedFolder = dialog.GetDirectory();
    return result;
}

int Pickers::SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist)
{
    // folder is both the start and the result: one that no longer exists is replaced by the
    // documents folder as the start, but keeps its value if the user cancels.
    const wxString start =
        wxDirExists(folder) ? folder : wxStandardPaths::Get().GetAppDocumentsDir();
    long style = wxDD_DEFAULT_STYLE;
    if (mustExist)
        style |= wxDD_DIR_MUST_EXIST;
    PickerDirDialog dialog(parent, message, start, style, "wxDirCtrl");
    const int result = dialog.ShowModal();
    if (result == wxID_OK)
        folder = dialog.GetPath();
    return result;
}

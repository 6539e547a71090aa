// Dialog half of ksFileCommon: the overwrite prompt and the three pickers.

#include "common/kwxfilecommon.h"

#include "app/core/naturalorder.h"
#include "app/resources.h"
#include "common/overwritedialog.h"
#include "common/pickerdialogs.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

namespace
{
// The six answers; the same return as the message box below.
int AskOverwriteOrSkip(wxWindow* parent, const wxString& message, bool* applyToAll)
{
    // KEEP ALL is explained in `message` by the caller, so only the SKIP ALL line is added here.
    OverwriteDialog dialog(parent, message + "\n" + _("Select SKIP ALL to keep every existing file and not process its input.") + "\n",
                           _("Warning"));
    dialog.SetIcon(LoadResourceIcon("programicon"));
    const int answer = dialog.ShowModal();
    // Only the three "all" answers set the flag. Cancel or closing the box leaves it false, so one
    // refusal never carries over to later files.
    if (applyToAll)
        *applyToAll = answer == OverwriteDialog::ReplaceAllId || answer == OverwriteDialog::SkipAllId ||
                      answer == OverwriteDialog::KeepAllId;
    switch (answer)
    {
        // Single and "all" answers share a return value. A caller tells them apart by the flag
        // alone, so one that passes a null applyToAll sees no difference.
        case OverwriteDialog::ReplaceId:
        case OverwriteDialog::ReplaceAllId:
            return wxID_YES;
        case OverwriteDialog::SkipId:
        case OverwriteDialog::SkipAllId:
            return wxID_IGNORE;
        case OverwriteDialog::KeepAllId:
            return wxID_DUPLICATE;
        default:
            // Cancel, Escape or the close box: leave the file alone.
            return wxID_NO;
    }
}
}

int ksFileCommon::AskOverwrite(wxWindow* parent, wxString fileName, bool* applyToAll,
                               bool declineAsCancel, bool offerKeepAll, bool offerSkip)
{
    // Cleared before anything is asked, so the answers below that do not touch the flag (a plain
    // Yes, a refusal, a closed box) report false.
    if (applyToAll)
        *applyToAll = false;

    wxString message = fileName.empty() ? _("File already exists!") : wxString::Format(_("File already exists:\n\n%s"), fileName);
    message += "\n\n" + _("Do you want to Overwrite the file?") + "\n";
    if (offerKeepAll)
        message += "\n" + _("Select KEEP ALL to save new files as numbered versions.") + "\n";
    // This path maps its own ids and sets the flag itself. declineAsCancel has no effect on it, as
    // it only words a button of the message box below.
    if (offerSkip)
        return AskOverwriteOrSkip(parent, message, applyToAll);

    // A message box has no button for "all" answers, so spare ones are borrowed: Help for KEEP
    // ALL, and with a flag the box gains Cancel so that No can mean YES TO ALL.
    long style = wxYES_NO | wxICON_WARNING;
    if (offerKeepAll)
        style |= wxHELP;
    if (applyToAll)
        style |= wxCANCEL;

    wxMessageDialog dialog(parent, message, _("Warning"), style);
    dialog.SetIcon(LoadResourceIcon("programicon"));
    // The labels must stay in step with the switch below. The second slot returns wxID_NO and
    // means YES TO ALL; the third returns wxID_CANCEL and is the refusal, whichever of the two
    // words it shows.
    if (applyToAll)
        dialog.SetYesNoCancelLabels(wxID_YES, _("YES TO &ALL"),
                                    declineAsCancel ? wxID_CANCEL : wxID_NO);
    if (offerKeepAll)
        dialog.SetHelpLabel(_("KEEP ALL"));

    switch (dialog.ShowModal())
    {
        case wxID_YES:
            return wxID_YES;
        case wxID_NO:
            // With a flag the No slot carries YES TO ALL.
            if (applyToAll)
            {
                *applyToAll = true;
                return wxID_YES;
            }
            return wxID_NO;
        // Shown as KEEP ALL. It returns wxID_DUPLICATE even without a flag, and the caller then
        // has only the return value to go by.
        case wxID_HELP:
            if (applyToAll)
                *applyToAll = true;
            return wxID_DUPLICATE;
        default:
            // Cancel, Escape or the close box: leave the file alone.
            return wxID_NO;
    }
}

// Returns wxID_OK with at least one path, or another id. rememberedFolder changes only on wxID_OK,
// so a cancelled dialog opens at the same place next time.
int ksFileCommon::SelectInputFiles(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                   wxArrayString& paths, wxString message, bool sort)
{
    if (message.empty())
        message = _("Select Input Files...");
    PickerFileDialog dialog(parent, message, GetStartFolder(rememberedFolder), wxString(), wildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE, "filedlg");
    const int result = dialog.ShowModal();
    if (result != wxID_OK)
    {
        // Emptied so that a list left from an earlier pick is not taken for this one.
        paths.Empty();
        return result;
    }
    dialog.GetPaths(paths);
    // An OK without files counts as a cancel, which also keeps paths[0] below valid.
    if (paths.empty())
        return wxID_CANCEL;
    // The folder of the first pick as the dialog gave it, before sorting.
    rememberedFolder = GetFolderPart(paths[0]);
    if (sort)
        NaturalSort(paths);
    return wxID_OK;
}

// `path` goes both ways: its name part is suggested in the dialog, while the folder comes from
// rememberedFolder. Use `path` and `ext` only after wxID_OK: a cancelled dialog leaves them alone,
// but a failed write check has already replaced them.
int ksFileCommon::SelectOutputFile(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                   wxString& path, wxString& ext, wxString message)
{
    const wxString defaultName = path.empty() ? wxString() : GetFullNamePart(path);
    if (message.empty())
        message = _("Select Output File Name...");
    PickerFileDialog dialog(parent, message, GetStartFolder(rememberedFolder), defaultName, wildcard,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT, "filedlg");
    int result = dialog.ShowModal();
    if (result != wxID_OK)
        return result;
    path = dialog.GetPath();
    ext = GetExtPart(path).MakeLower();
    wxString error;
    if (path.empty())
        result = wxID_CANCEL;
    else if (!CanWriteFile(wxFileName(path), error))
    {
        // The text goes through "%s" because it may hold a file name, and a percent sign in it
        // must not be read as a format.
        wxLogError("%s", error);
        result = wxID_CANCEL;
    }
    // Remembered only once the file has passed the write check, so a folder that was refused is
    // not offered next time.
    if (result == wxID_OK)
        rememberedFolder = dialog.GetDirectory();
    return result;
}

int ksFileCommon::SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist)
{
    // `folder` is both the starting point and the result. One that does not exist is replaced only
    // for the start; the caller's value changes on wxID_OK alone.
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

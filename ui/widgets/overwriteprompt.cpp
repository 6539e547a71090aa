/*
 * Asks in one of two dialogs and reduces the button pressed to a wx id plus the flag behind
 * applyToAll. AskOverwrite() builds the text; with offerSkip it hands over to
 * AskOverwriteOrSkip(), otherwise it relabels a stock message box, whose No and Help buttons can
 * then stand for other answers than their ids say.
 */
#include "ui/widgets/overwriteprompt.h"

#include "ui/app/resources.h"
#include "ui/widgets/overwritedialog.h"

#include <wx/msgdlg.h>
#include <wx/translation.h>

namespace
{
// The six answers; the same return as the message box below.
int AskOverwriteOrSkip(wxWindow* parent, const wxString& message, bool* applyToAll)
{
    OverwriteDialog dialog(parent, message + "\n" + _("Select SKIP ALL to keep every existing file and not process its input.") + "\n",
                           _("Warning"));
    dialog.SetIcon(LoadResourceIcon("programicon"));
    const int answer = dialog.ShowModal();
    // Set for every answer, so a plain Yes, Skip or Cancel gives false. The switch folds Yes and
    // YES TO ALL into wxID_YES, and only this flag tells them apart.
    if (applyToAll)
        *applyToAll = answer == OverwriteDialog::ReplaceAllId || answer == OverwriteDialog::SkipAllId ||
                      answer == OverwriteDialog::KeepAllId;
    switch (answer)
    {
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

int OverwritePrompt::AskOverwrite(wxWindow* parent, wxString fileName, bool* applyToAll,
                               bool declineAsCancel, bool offerKeepAll, bool offerSkip)
{
    // Cleared first because a plain Yes and a declined question return below without touching it.
    if (applyToAll)
        *applyToAll = false;

    wxString message = fileName.empty() ? _("File already exists!") : wxString::Format(_("File already exists:\n\n%s"), fileName);
    message += "\n\n" + _("Do you want to Overwrite the file?") + "\n";
    if (offerKeepAll)
        message += "\n" + _("Select KEEP ALL to save new files as numbered versions.") + "\n";
    if (offerSkip)
        return AskOverwriteOrSkip(parent, message, applyToAll);

    long style = wxYES_NO | wxICON_WARNING;
    // The Help button is borrowed for KEEP ALL: pressing it ends the dialog with wxID_HELP, which
    // becomes wxID_DUPLICATE below.
    if (offerKeepAll)
        style |= wxHELP;
    if (applyToAll)
        style |= wxCANCEL;

    wxMessageDialog dialog(parent, message, _("Warning"), style);
    dialog.SetIcon(LoadResourceIcon("programicon"));
    // The buttons become Yes, YES TO ALL and a declining one. declineAsCancel picks only the last
    // one's label: it sits in the Cancel slot either way, so pressing it reaches the default
    // branch and returns wxID_NO.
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
        case wxID_HELP:
            if (applyToAll)
                *applyToAll = true;
            return wxID_DUPLICATE;
        default:
            // Cancel, Escape or the close box: leave the file alone.
            return wxID_NO;
    }
}

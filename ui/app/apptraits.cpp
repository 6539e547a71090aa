#include "ui/app/apptraits.h"

#include "ui/app/resources.h"
#include "engine/files/pathtext.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

wxLog* AppTraits::CreateLogTarget()
{
    return new AppLog;
}

void AppLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
    wxLogGui::DoLogRecord(level, PathText::DisplayName(message), info);
}

void AppLog::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style)
{
    wxWindow* parent = wxTheApp->GetTopWindow();
    if (style & wxICON_ERROR)
    {
        // The button with wxID_OK reads "Copy"; the default one, with
        // wxID_CANCEL, reads "OK", so Enter, Escape and the close box all
        // just dismiss the box.
        wxMessageDialog dialog(parent, message, title,
                               style | wxOK | wxCANCEL | wxCANCEL_DEFAULT, wxDefaultPosition);
        dialog.SetIcon(LoadResourceIcon("programicon"));
        dialog.SetOKCancelLabels(wxID_COPY, wxID_OK);
        if (dialog.ShowModal() == wxID_OK && wxTheClipboard->Open())
        {
            wxTheClipboard->SetData(new wxTextDataObject(message));
            wxTheClipboard->Close();
            // Hand the text to the desktop's clipboard keeper, if any, so it
            // outlives the program.
            wxTheClipboard->Flush();
        }
        return;
    }

    wxMessageDialog dialog(parent, message, title, style | wxOK, wxDefaultPosition);
    dialog.SetIcon(LoadResourceIcon("programicon"));
    dialog.ShowModal();
}

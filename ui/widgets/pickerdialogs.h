#ifndef QUORVID_PICKERDIALOGS_H
#define QUORVID_PICKERDIALOGS_H

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

// The file and folder dialogs the pickers show. They behave exactly like
// wxFileDialog and wxDirDialog, with one seam for tests: a test expectation
// (tests/support/pickerexpect.h) can set the chosen paths, because on GTK a
// file dialog answered without being shown has no paths of its own, and wx
// offers no way to answer a folder dialog at all.

// On GTK "*.*" matches only names with a dot, so the all-files pattern
// becomes "*" there; descriptions are left as they are.
wxString AdaptAllFilesWildcard(const wxString& wildcard);

class PickerFileDialog : public wxFileDialog
{
public:
    PickerFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                     const wxString& defaultFile, const wxString& wildcard, long style,
                     const wxString& name);

    // Makes the dialog report these full paths as the user's choice.
    void SetChosenPaths(const wxArrayString& paths);
    // The controls a picker added to the dialog (null: none).
    wxFileDialogCustomizeHook* AddedControls() const { return m_customizeHook; }

    wxString GetPath() const override;
    void GetPaths(wxArrayString& paths) const override;
    wxString GetDirectory() const override;
    wxString GetFilename() const override;
    void GetFilenames(wxArrayString& files) const override;

private:
    bool m_hasChosen = false;
    wxArrayString m_chosen;
};

class PickerDirDialog : public wxDirDialog
{
public:
    PickerDirDialog(wxWindow* parent, const wxString& message, const wxString& defaultPath,
                    long style, const wxString& name);

    // Makes the dialog report this folder as the user's choice.
    void SetChosenPath(const wxString& path);

    wxString GetPath() const override;
    // The folder the dialog opens in (GTK keeps it only inside its chooser).
    const wxString& GetStartFolder() const { return m_startFolder; }

private:
    wxString m_startFolder;
    bool m_hasChosen = false;
    wxString m_chosen;
};

#endif

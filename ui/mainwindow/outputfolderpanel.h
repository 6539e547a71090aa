#ifndef QUORVID_OUTPUTFOLDERPANEL_H
#define QUORVID_OUTPUTFOLDERPANEL_H

#include <wx/panel.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxStaticBox;
class wxTextCtrl;
struct JobSettings;

// The "Output Folder:" group: where the outputs go, and whether they keep
// their input's modification time. Its buttons' commands, under the ids
// it is given, go on to the window that holds it, as do the folder text's
// change events.
class OutputFolderPanel : public wxPanel
{
public:
    // The buttons send `browseId` and `inputFolderId`.
    OutputFolderPanel(wxWindow* parent, int browseId, int inputFolderId);

    // The folder the outputs go to; empty until one is chosen.
    const wxString& Folder() const { return m_folder; }
    // Takes `folder` and shows it.
    void SetFolder(const wxString& folder);
    // The folder picker, starting from the folder (else `fallback`, else the
    // working folder); the folder shows only when one is chosen.
    void ChooseFolder(const wxString& fallback);

    // The value the check box shows and sets through its validator.
    bool KeepFileTime() const { return m_keepFileTime; }
    void SetKeepFileTime(bool keep) { m_keepFileTime = keep; }
    // The folder and the modification-time choice, into a job's settings.
    void FillSettings(JobSettings& settings) const;

    void EnableSettings(bool enable);
    // Names and tips for screen readers.
    void SetUpAccessibility();
    // Puts back the group title's link where wx moved it; true when it had to.
    bool RelinkLabels();
    // The group's box, whose title the window makes bold.
    wxStaticBox* Group() const { return m_box; }

    // Test surface: the controls GUI tests drive.
    wxButton* BrowseOutButton() const { return m_browseOutButton; }
    wxTextCtrl* OutputFolderText() const { return m_outputFolderText; }
    wxCheckBox* KeepFileTimeCheck() const { return m_keepFileTimeCheck; }
    wxButton* InputFolderButton() const { return m_inputFolderButton; }

private:
    wxStaticBox* m_box = nullptr;
    wxButton* m_browseOutButton = nullptr;
    wxTextCtrl* m_outputFolderText = nullptr;
    wxCheckBox* m_keepFileTimeCheck = nullptr;
    wxButton* m_inputFolderButton = nullptr;

    wxString m_folder;
    bool m_keepFileTime = true;

    void CreateControls(int browseId, int inputFolderId);
};

#endif

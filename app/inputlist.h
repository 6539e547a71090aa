#ifndef QUORVID_INPUTLIST_H
#define QUORVID_INPUTLIST_H

#include <wx/arrstr.h>
#include <wx/listbox.h>

// The list of input files in the main window. It only shows the paths it is
// given (the frame's m_inputFiles stays the one true list) and turns the
// user's requests into commands for the frame: wxID_ADD ("Add..."),
// wxID_REMOVE (the selected entries, also Delete and Backspace) and
// wxID_CLEAR ("Remove all"), sent as wxEVT_MENU up the window tree.
//
// Each entry reads "name — folder", so the name stays in view however long
// the folder is; a folder too long for the list is shortened in its middle.
// The full path shows as the tooltip of the entry under the mouse and in the
// status bar for the entry selected last.
class InputFileList : public wxListBox
{
public:
    InputFileList(wxWindow* parent, wxWindowID id, const wxString& name);

    // Shows `paths` in this order; entries that stay keep their selection.
    void ShowPaths(const wxArrayString& paths);
    // The indices of the selected entries, ascending.
    wxArrayInt SelectedIndices() const;
    // The full path of entry `index`.
    const wxString& PathAt(size_t index) const { return m_paths[index]; }
    size_t PathCount() const { return m_paths.size(); }

    // The text shown for `path` at the list's present width.
    wxString EntryText(const wxString& path) const;

private:
    void Relabel();
    int TextWidthLimit() const;
    void SendCommand(int id);
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    wxArrayString m_paths;
    int m_tipIndex = wxNOT_FOUND;
    int m_labelledWidth = -1;
};

#endif

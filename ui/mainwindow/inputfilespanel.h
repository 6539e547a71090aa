#ifndef QUORVID_INPUTFILESPANEL_H
#define QUORVID_INPUTFILESPANEL_H

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/panel.h>

#include <functional>

#include <vector>

class BatchRows;
class InputFileList;
class wxButton;
class wxStaticBox;

// The "Input Files:" group: the list of inputs, with Browse, Add... and the
// buttons that move rows. It keeps the inputs in the job's order and shows
// them when told to. The buttons' commands (Browse under the id it is given, wxID_ADD,
// ID_MOVE_UP, ID_MOVE_DOWN) and the list's own commands go on to the window
// that holds it, which also decides when Move up and Move down are enabled.
class InputFilesPanel : public wxPanel
{
public:
    // The group's box takes `groupId`; Browse sends `browseId`.
    InputFilesPanel(wxWindow* parent, int groupId, int browseId);

    // The inputs, in the job's order.
    const wxArrayString& Files() const { return m_files; }
    // Removes the inputs at `indices` (ascending).
    void RemoveAt(const wxArrayInt& indices);
    void Clear();
    // Moves the inputs at `selected` by `step` rows; returns where they are now.
    std::vector<size_t> MoveRows(const std::vector<size_t>& selected, int step);
    // Moves the inputs at `selected` to row `to`; false when nothing moved.
    bool MoveRowsTo(const std::vector<size_t>& selected, size_t to, std::vector<size_t>& placed);
    // Where the input pickers open: where the last added files came from.
    const wxString& PickerFolder() const { return m_pickerFolder; }
    void SetPickerFolder(const wxString& folder) { m_pickerFolder = folder; }
    // Shows the inputs in their order, and their count in the group's title.
    void ShowFiles();
    // The group's title: how many files the list holds, and how many rows are selected.
    void ShowTitle();
    // Called when the files or the selected rows may have changed.
    void SetSelectionWatcher(std::function<void()> watcher) { m_selectionWatcher = std::move(watcher); }
    // A long listing of added files goes on: how many it has looked at,
    // in the group's title; 0 puts the count of files back.
    void ShowListingProgress(size_t looked);
    // Whether the user has moved rows (additions go to the end).
    bool ArrangedByHand() const { return m_arrangedByHand; }
    // The inputs as a listing made them, not yet shown.
    void SetListedFiles(const wxArrayString& files, bool arrangedByHand);
    // The states the list's Status column shows (owned by the window).
    void SetBatchRows(const BatchRows* rows);
    // Redraws the rows of `paths` (their status changed).
    void RefreshRows(const wxArrayString& paths);
    // The indices of the selected rows, ascending.
    wxArrayInt SelectedIndices() const;
    // Selects the rows at `indices` and nothing else; the first in view.
    void SelectIndices(const std::vector<size_t>& indices);
    // Adds row `index` to the selection.
    void AddToSelection(int index);
    // Seconds read from the file's header; negative while unknown.
    double DurationOf(const wxString& path) const;

    void EnableSettings(bool enable) { Enable(enable); }
    // Names and tips for screen readers.
    void SetUpAccessibility();
    // Puts back the group title's link where wx moved it; true when it had to.
    bool RelinkLabels();
    // The group's box, whose title the window makes bold.
    wxStaticBox* Group() const { return m_box; }

    // Test surface: the controls GUI tests drive.
    wxButton* BrowseInButton() const { return m_browseInButton; }
    wxButton* AddInButton() const { return m_addInButton; }
    wxButton* MoveUpButton() const { return m_moveUpButton; }
    wxButton* MoveDownButton() const { return m_moveDownButton; }
    InputFileList* InputFilesList() const { return m_inputFilesList; }
    // The inputs become `files` as they are, not yet shown, as if picked.
    void SetFiles(const wxArrayString& files) { m_files = files; }

private:
    std::function<void()> m_selectionWatcher;
    wxStaticBox* m_box = nullptr;
    wxButton* m_browseInButton = nullptr;
    wxButton* m_addInButton = nullptr;
    wxButton* m_moveUpButton = nullptr;
    wxButton* m_moveDownButton = nullptr;
    InputFileList* m_inputFilesList = nullptr;
    wxArrayString m_files;
    wxString m_pickerFolder;
    // The user has moved rows: additions go to the end, not into order.
    bool m_arrangedByHand = false;
    // The title that tells the count of files.
    wxString m_countTitle;

    void CreateControls(int groupId, int browseId);
};

#endif

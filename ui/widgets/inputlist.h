#ifndef QUORVID_INPUTLIST_H
#define QUORVID_INPUTLIST_H

#include <wx/arrstr.h>
#include <wx/dataview.h>
#include <wx/hashmap.h>

#include "engine/ffmpeg/mediaduration.h"
#include "engine/job/outputplan.h"

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class BatchRows;
class InputRowsModel;

// Commands the list sends up the window tree as wxEVT_MENU, besides
// wxID_ADD ("Add..."), wxID_REMOVE (the selected rows, also Delete and
// Backspace) and wxID_CLEAR ("Remove all").
extern const int ID_OPEN_OUTPUT;    // also Enter or a double click on a row
extern const int ID_SHOW_IN_FOLDER;
extern const int ID_MOVE_UP;        // also Alt+Up
extern const int ID_MOVE_DOWN;      // also Alt+Down
extern const int ID_SORT_BY_NAME;
extern const int ID_RUN_FAILED_AGAIN; // the failed rows of the last job, again
// A drag moved the selected rows: the event's integer is the row they go
// before (the row count: to the end).
extern const int ID_MOVE_TO;

// The list of input files in the main window: one row per file with its
// Name, Folder, Duration and the last job's Status. It only shows the paths
// it is given (the input group's own list stays the one true list) and the
// states the frame's BatchRows holds, and turns the user's requests into
// commands for the frame.
//
// Rows are drawn by GTK from a virtual model, only those in view; long
// names and folders end in an ellipsis within their column, and the full
// path shows as the tooltip of the row under the mouse and in the status
// bar for the row selected last. Durations are read from the files' headers
// by the media reader program and fill in as they come; a file the reader
// died on says "Unreadable:" and why, and one whose read took too long
// stays blank and says why in its tooltip.
class InputFileList : public wxDataViewCtrl
{
public:
    enum Column
    {
        NameColumn,
        FolderColumn,
        DurationColumn,
        StatusColumn,
        OutputColumn,  // the output each row will make, as the output plan names it
        ColumnCount
    };

    InputFileList(wxWindow* parent, wxWindowID id, const wxString& name);
    ~InputFileList() override;

    // Shows `paths` in this order; rows that stay keep their selection.
    void ShowPaths(const wxArrayString& paths);
    // The states to show in the Status column (owned by the frame).
    void SetBatchRows(const BatchRows* rows) { m_rows = rows; }
    // Redraws the rows of `paths` (their status changed).
    void RefreshPaths(const wxArrayString& paths);
    // The outputs the rows will make, one per row in their order, named
    // relative to `folder` in the Output column, each with its clash
    // ("a.mkv — Exists"). Fewer rows than shown: none known.
    void ShowOutputs(const wxString& folder, const std::vector<PlannedOutput>& outputs);

    // The indices of the selected rows, ascending.
    wxArrayInt SelectedIndices() const;
    // Selects the rows at `indices` and nothing else; the first in view.
    void SelectIndices(const std::vector<size_t>& indices);
    // Adds row `index` to the selection.
    void SetSelection(int index);
    const wxString& PathAt(size_t index) const { return m_paths[index]; }
    size_t PathCount() const { return m_paths.size(); }
    unsigned GetCount() const { return static_cast<unsigned>(m_paths.size()); }
    // The row at `point` (in this control's client coordinates), or
    // wxNOT_FOUND.
    int HitRow(const wxPoint& point) const;

    // The full path; for a done row also the output it made, for a failed
    // one the whole reason.
    wxString ToolTipFor(size_t row) const;
    // The text of a cell as shown (before any ellipsis).
    wxString CellText(size_t row, Column column) const;
    // Seconds read from the file's header; negative while unknown.
    double DurationOf(const wxString& path) const;
    // The height that shows the column headers and `rows` whole rows.
    int HeightForRows(int rows) const;
    // Every requested duration has been read.
    bool DurationsSettled() const;

private:
    void SendCommand(int id, int value = 0);
    // Tells GTK, and through it screen readers, that the row of `path` shows
    // something new; soon, with the other rows that changed.
    void RowChanged(const wxString& path);
    void AnnounceChangedRows();
    int RowUnderMouse() const;
    void RequestDurations();
    void OnDurationsRead();
    wxString DurationText(const wxString& path) const;
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    void OnActivated(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    // Shares the list's width among the columns, so that no column reaches
    // past the list's right edge.
    void OnSize(wxSizeEvent& event);

    InputRowsModel* m_model;
    wxArrayString m_paths;
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> m_rowOf;
    const BatchRows* m_rows = nullptr;
    wxString OutputText(size_t row) const;
    wxString m_outputFolder;
    std::vector<PlannedOutput> m_outputs;
    // Rows changed and not yet announced, oldest first.
    std::deque<wxString> m_changed;
    int m_tipRow = wxNOT_FOUND;

    std::unordered_map<wxString, DurationRead, wxStringHash, wxStringEqual> m_durations;
    // Read on the reader's threads, handed over here.
    mutable std::mutex m_readMutex;
    std::vector<std::pair<wxString, DurationRead>> m_read;
    std::unique_ptr<DurationReader> m_reader;
    // The rows up to here have been asked for; more are to be.
    size_t m_durationCursor = 0;
    bool m_requesting = false;
};

#endif

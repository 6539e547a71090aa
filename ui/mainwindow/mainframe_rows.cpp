// The input list as the batch: moving rows, the states the last job left
// in them, and what a user does with a row after a job.
#include "ui/mainwindow/mainframe.h"

#include "engine/job/job.h"
#include "engine/files/inputlisting.h"
#include "ui/widgets/focuskeeper.h"
#include "ui/desktop/foldershower.h"
#include "ui/widgets/inputlist.h"
#include "ui/widgets/listingqueue.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/utils.h>

namespace
{
// Keeps the order. The cast has no check for a negative index, which would become a huge row
// number.
std::vector<size_t> ToSizes(const wxArrayInt& indices)
{
    std::vector<size_t> sizes;
    for (int index : indices)
        sizes.push_back(static_cast<size_t>(index));
    return sizes;
}
}

// Runs once, at the end of CreateControls: the handlers use the input list, the panel and the job
// controller without a null check.
void MainFrame::BindRowCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_MENU, &MainFrame::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_BUTTON, &MainFrame::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &MainFrame::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_MENU, &MainFrame::OnMoveTo, this, ID_MOVE_TO);
    Bind(wxEVT_MENU, &MainFrame::OnSortByName, this, ID_SORT_BY_NAME);
    Bind(wxEVT_MENU, &MainFrame::OnOpenOutput, this, ID_OPEN_OUTPUT);
    Bind(wxEVT_MENU, &MainFrame::OnShowInFolder, this, ID_SHOW_IN_FOLDER);
    Bind(wxEVT_MENU, &MainFrame::OnRunFailedAgain, this, ID_RUN_FAILED_AGAIN);
    // The buttons follow the selection.
    auto updateMove = [this](wxUpdateUIEvent& event) {
        const wxArrayInt selected = m_inputFilesPanel->SelectedIndices();
        const bool up = event.GetId() == ID_MOVE_UP;
        // Reads the first and last entries as the topmost and lowest rows, so it needs ascending
        // indices. With 5 files and rows 1 and 4 selected, Up is enabled (1 > 0) and Down is not
        // (4 + 1 is not below 5).
        event.Enable(!selected.empty() && (up ? selected[0] > 0
                                              : static_cast<size_t>(selected.back()) + 1 < m_inputFilesPanel->Files().size()));
    };
    Bind(wxEVT_UPDATE_UI, updateMove, ID_MOVE_UP);
    Bind(wxEVT_UPDATE_UI, updateMove, ID_MOVE_DOWN);
    // Any change of a job's setting makes the last job's states stale.
    auto forget = [this](wxCommandEvent& event) {
        m_jobs->ForgetRowStates();
        // Without this the event would stop at the panel, and the frame's own handlers, which
        // refresh the preview and follow the process type, would miss it.
        event.Skip();
    };
    // Command events climb from a control to its parents, so binding on the panel covers the
    // controls of its groups.
    m_panel->Bind(wxEVT_TEXT, forget);
    m_panel->Bind(wxEVT_CHECKBOX, forget);
    m_panel->Bind(wxEVT_RADIOBUTTON, forget);
    m_panel->Bind(wxEVT_COMBOBOX, forget);
    m_panel->Bind(wxEVT_SPINCTRL, forget);
}

void MainFrame::MoveSelected(int step)
{
    // The update handler of the buttons looks only at the selection, so a running job is ruled out
    // here.
    if (IsJobRunning())
        return;
    const std::vector<size_t> selected = ToSizes(m_inputFilesPanel->SelectedIndices());
    if (selected.empty())
        return;
    const std::vector<size_t> placed = m_inputFilesPanel->MoveRows(selected, step);
    // Nothing moved, so the list and its selection stay untouched.
    if (placed == selected)
        return;
    ShowInputFiles();
    // The selection follows the files to their new rows, so repeating the command carries the same
    // ones further.
    m_inputFilesPanel->SelectIndices(placed);
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

void MainFrame::OnMoveUp(wxCommandEvent&)
{
    MoveSelected(-1);
}

void MainFrame::OnMoveDown(wxCommandEvent&)
{
    MoveSelected(+1);
}

void MainFrame::OnMoveTo(wxCommandEvent& event)
{
    if (IsJobRunning())
        return;
    const std::vector<size_t> selected = ToSizes(m_inputFilesPanel->SelectedIndices());
    // The event's number is the target row. A negative one must be turned away before the cast to
    // size_t below.
    if (selected.empty() || event.GetInt() < 0)
        return;
    std::vector<size_t> placed;
    if (!m_inputFilesPanel->MoveRowsTo(selected, static_cast<size_t>(event.GetInt()), placed))
        return;
    ShowInputFiles();
    m_inputFilesPanel->SelectIndices(placed);
}

void MainFrame::OnSortByName(wxCommandEvent&)
{
    if (IsJobRunning())
        return;
    // Thousands of rows are sorted off the event loop.
    Listing().Sort([this](const ListedInputs& listed) {
        // Compared before the next line replaces the list.
        const bool moved = listed.list != m_inputFilesPanel->Files();
        // False ends the arrangement by hand even where no row moved: files added later are then
        // listed in natural order, not at the end.
        m_inputFilesPanel->SetListedFiles(listed.list, false);
        if (moved)
            ShowInputFiles();
    });
}

void MainFrame::OnOpenOutput(wxCommandEvent&)
{
    for (int index : m_inputFilesPanel->SelectedIndices())
    {
        // Looked up by file, not by row number, so a moved row still finds its state. With a
        // failed row above two done ones selected, the first done one is opened.
        const RowStatus& status = m_jobs->Rows().StatusOf(m_inputFilesPanel->Files()[index]);
        if (status.state != RowState::Done || status.output.empty())
            continue;
        if (!wxLaunchDefaultApplication(status.output))
            wxLogError(_("No program to open this file:\n%s"), status.output);
        // One output a request: a join's rows all share the one file.
        return;
    }
}

void MainFrame::OnShowInFolder(wxCommandEvent&)
{
    const wxArrayInt selected = m_inputFilesPanel->SelectedIndices();
    if (selected.empty())
        return;
    // A done row shows its output, any other row its input.
    const wxString& input = m_inputFilesPanel->Files()[selected[0]];
    const RowStatus& status = m_jobs->Rows().StatusOf(input);
    // An output deleted or moved since the job falls back to the input.
    const wxString shown = status.state == RowState::Done && wxFileExists(status.output) ? status.output : input;
    if (!m_folderShower)
        m_folderShower = std::make_unique<FolderShower>();
    m_folderShower->Show(shown);
}

// Also called by the execution panel with an event made up on the spot, so nothing may be read
// from it.
void MainFrame::OnRunFailedAgain(wxCommandEvent&)
{
    m_jobs->RunFailedAgain();
}

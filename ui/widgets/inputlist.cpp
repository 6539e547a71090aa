#include "ui/widgets/inputlist.h"

#include "engine/job/batchrows.h"
#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/ffmpeg/mediaduration.h"
#include "engine/files/pathtext.h"

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/control.h>
#include <wx/translation.h>

#include <algorithm>
#include <chrono>

const int ID_OPEN_OUTPUT = wxNewId();
const int ID_SHOW_IN_FOLDER = wxNewId();
const int ID_MOVE_UP = wxNewId();
const int ID_MOVE_DOWN = wxNewId();
const int ID_SORT_BY_NAME = wxNewId();
const int ID_MOVE_TO = wxNewId();
const int ID_RUN_FAILED_AGAIN = wxNewId();

namespace
{
wxString NamePart(const wxString& path)
{
    return path.AfterLast('/');
}

wxString FolderPart(const wxString& path)
{
    if (!path.Contains("/"))
        return wxString();
    const wxString folder = path.BeforeLast('/');
    return folder.empty() ? wxString("/") : folder;
}
}

// The longest the list works on at one go in the event loop.
constexpr std::chrono::milliseconds kSlice{8};

// The rows as GTK asks for them: only those it draws.
class InputRowsModel : public wxDataViewVirtualListModel
{
public:
    explicit InputRowsModel(const InputFileList& list) : m_list(list) {}

    unsigned int GetColumnCount() const override { return InputFileList::ColumnCount; }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int column) const override
    {
        value = m_list.CellText(row, static_cast<InputFileList::Column>(column));
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    const InputFileList& m_list;
};

InputFileList::InputFileList(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxDV_MULTIPLE | wxDV_ROW_LINES,
                     wxDefaultValidator, name),
      m_model(new InputRowsModel(*this))
{
    AssociateModel(m_model);
    m_model->DecRef();  // the control holds the only reference now

    // Name and Folder share the room left; long texts end in an ellipsis
    // (a folder keeps its start and its end, which tell most about it).
    const int charWidth = GetCharWidth();
    wxDataViewColumn* nameColumn =
        AppendTextColumn(_("Name"), NameColumn, wxDATAVIEW_CELL_INERT, charWidth * 30, wxALIGN_LEFT,
                         wxDATAVIEW_COL_RESIZABLE);
    nameColumn->GetRenderer()->EnableEllipsize(wxELLIPSIZE_END);
    wxDataViewColumn* folderColumn =
        AppendTextColumn(_("Folder"), FolderColumn, wxDATAVIEW_CELL_INERT, charWidth * 24, wxALIGN_LEFT,
                         wxDATAVIEW_COL_RESIZABLE);
    folderColumn->GetRenderer()->EnableEllipsize(wxELLIPSIZE_MIDDLE);
    AppendTextColumn(_("Duration"), DurationColumn, wxDATAVIEW_CELL_INERT, charWidth * 9, wxALIGN_RIGHT,
                     wxDATAVIEW_COL_RESIZABLE);
    wxDataViewColumn* statusColumn =
        AppendTextColumn(_("Status"), StatusColumn, wxDATAVIEW_CELL_INERT, charWidth * 22, wxALIGN_LEFT,
                         wxDATAVIEW_COL_RESIZABLE);
    // A failure's reason tells most at its end ("Invalid data found...").
    statusColumn->GetRenderer()->EnableEllipsize(wxELLIPSIZE_MIDDLE);

    Bind(wxEVT_KEY_DOWN, &InputFileList::OnKeyDown, this);
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &InputFileList::OnContextMenu, this);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &InputFileList::OnActivated, this);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &InputFileList::OnSelectionChanged, this);
    Bind(wxEVT_MOTION, &InputFileList::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &InputFileList::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &InputFileList::OnLeave, this);
    Bind(wxEVT_SIZE, &InputFileList::OnSize, this);
}

InputFileList::~InputFileList()
{
    // The reader's threads end before anything they report to goes.
    m_reader.reset();
}

void InputFileList::ShowPaths(const wxArrayString& paths)
{
    wxArrayString selected;
    for (int index : SelectedIndices())
        selected.push_back(m_paths[index]);

    m_paths = paths;
    m_rowOf.clear();
    m_rowOf.reserve(m_paths.size());
    for (size_t i = 0; i < m_paths.size(); ++i)
        m_rowOf.emplace(m_paths[i], i);
    m_model->Reset(static_cast<unsigned>(m_paths.size()));
    // Every row is read afresh after a reset.
    m_changed.clear();

    wxDataViewItemArray items;
    for (const wxString& path : selected)
    {
        const auto found = m_rowOf.find(path);
        if (found != m_rowOf.end())
            items.push_back(m_model->GetItem(static_cast<unsigned>(found->second)));
    }
    if (!items.empty())
        SetSelections(items);
    m_tipRow = wxNOT_FOUND;
    UnsetToolTip();
    // The reader is asked from the event loop, a slice of rows at a time.
    m_durationCursor = 0;
    if (!m_requesting)
    {
        m_requesting = true;
        CallAfter(&InputFileList::RequestDurations);
    }
}

void InputFileList::RefreshPaths(const wxArrayString& paths)
{
    for (const wxString& path : paths)
        RowChanged(path);
}

void InputFileList::RowChanged(const wxString& path)
{
    m_changed.push_back(path);
    if (m_changed.size() == 1)
        CallAfter(&InputFileList::AnnounceChangedRows);
}

void InputFileList::AnnounceChangedRows()
{
    // A slice at a time: a thousand rows changing at once (a job's start,
    // a batch of durations) never hold up the window.
    const auto start = std::chrono::steady_clock::now();
    while (!m_changed.empty() && std::chrono::steady_clock::now() - start < kSlice)
    {
        const auto found = m_rowOf.find(m_changed.front());
        m_changed.pop_front();
        // As the model's row-changed signal: GTK redraws the row where it
        // shows and gives the cells a screen reader has looked at their new
        // texts. (RowValueChanged only redraws the cell: the cell's
        // accessible kept the text it had when it was first read.)
        if (found != m_rowOf.end())
            m_model->RowChanged(static_cast<unsigned>(found->second));
    }
    if (!m_changed.empty())
        CallAfter(&InputFileList::AnnounceChangedRows);
}

wxArrayInt InputFileList::SelectedIndices() const
{
    wxDataViewItemArray items;
    GetSelections(items);
    wxArrayInt selections;
    for (const wxDataViewItem& item : items)
        if (item.IsOk())
            selections.push_back(static_cast<int>(m_model->GetRow(item)));
    selections.Sort([](int* a, int* b) { return *a - *b; });
    return selections;
}

void InputFileList::SelectIndices(const std::vector<size_t>& indices)
{
    wxDataViewItemArray items;
    for (size_t index : indices)
        if (index < m_paths.size())
            items.push_back(m_model->GetItem(static_cast<unsigned>(index)));
    UnselectAll();
    SetSelections(items);
    if (!items.empty())
    {
        SetCurrentItem(items[0]);
        EnsureVisible(items[0]);
    }
}

void InputFileList::SetSelection(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_paths.size())
        Select(m_model->GetItem(static_cast<unsigned>(index)));
}

int InputFileList::HitRow(const wxPoint& point) const
{
    wxDataViewItem item;
    wxDataViewColumn* column = nullptr;
    HitTest(point, item, column);
    if (!item.IsOk())
        return wxNOT_FOUND;
    const unsigned row = m_model->GetRow(item);
    return row < m_paths.size() ? static_cast<int>(row) : wxNOT_FOUND;
}

wxString InputFileList::CellText(size_t row, Column column) const
{
    if (row >= m_paths.size())
        return wxString();
    const wxString& path = m_paths[row];
    switch (column)
    {
        case NameColumn:
            // Bytes of a name that are not UTF-8 show as \xNN rather than as boxes.
            return PathText::DisplayName(NamePart(path));
        case FolderColumn:
            return PathText::DisplayName(FolderPart(path));
        case DurationColumn:
            return DurationText(path);
        case StatusColumn:
            return m_rows ? RowStatusText(m_rows->StatusOf(path)) : wxString();
        case ColumnCount:
            break;
    }
    return wxString();
}

double InputFileList::DurationOf(const wxString& path) const
{
    const auto found = m_durations.find(path);
    return found == m_durations.end() ? -1.0 : found->second.seconds;
}

wxString InputFileList::DurationText(const wxString& path) const
{
    const auto found = m_durations.find(path);
    if (found != m_durations.end() && found->second.unreadable)
        return wxString::Format(_("Unreadable: %s"), found->second.problem);
    return FormatSpan(DurationOf(path));
}

int InputFileList::HeightForRows(int rows) const
{
    // GTK's rows are a line of text and a few pixels; a row in the list
    // tells exactly. The headers are a little taller than a row.
    const wxDataViewItem top = m_paths.empty() ? wxDataViewItem() : GetTopItem();
    const int row = top.IsOk() ? GetItemRect(top).height : GetCharHeight() + 6;
    const int header = GetCharHeight() + 12;
    return header + rows * std::max(row, GetCharHeight()) + 4;
}

bool InputFileList::DurationsSettled() const
{
    if (m_requesting || (m_reader && m_reader->Outstanding() > 0))
        return false;
    std::lock_guard<std::mutex> lock(m_readMutex);
    return m_read.empty();
}

void InputFileList::RequestDurations()
{
    wxArrayString wanted;
    const auto start = std::chrono::steady_clock::now();
    for (; m_durationCursor < m_paths.size(); ++m_durationCursor)
    {
        if (m_durationCursor % 256 == 0 && std::chrono::steady_clock::now() - start > kSlice)
            break;
        if (m_durations.try_emplace(m_paths[m_durationCursor]).second)
            wanted.push_back(m_paths[m_durationCursor]);
    }
    if (m_durationCursor < m_paths.size())
        CallAfter(&InputFileList::RequestDurations);
    else
        m_requesting = false;
    if (wanted.empty())
        return;
    if (!m_reader)
    {
        m_reader.reset(new DurationReader([this](const wxString& path, const DurationRead& read) {
            bool first;
            {
                std::lock_guard<std::mutex> lock(m_readMutex);
                first = m_read.empty();
                m_read.emplace_back(path, read);
            }
            // One hand-over per batch of results, not one per file.
            if (first)
                CallAfter(&InputFileList::OnDurationsRead);
        }));
    }
    m_reader->Request(wanted);
}

void InputFileList::OnDurationsRead()
{
    std::vector<std::pair<wxString, DurationRead>> read;
    {
        std::lock_guard<std::mutex> lock(m_readMutex);
        read.swap(m_read);
    }
    for (const auto& result : read)
    {
        m_durations[result.first] = result.second;
        if (result.second.seconds >= 0 || result.second.unreadable)
            RowChanged(result.first);
    }
}

wxString InputFileList::ToolTipFor(size_t row) const
{
    const wxString& path = m_paths[row];
    if (m_rows)
    {
        const RowStatus& status = m_rows->StatusOf(path);
        // A row whose check found something also tells how long its output
        // lasts, against its input.
        const wxString durations = status.detail.empty() ? wxString() : "\n" + status.detail;
        if (status.state == RowState::Done && !status.output.empty() && status.verdict == OutputVerdict::Good)
            return path + "\n" + wxString::Format(_("Output: %s"), PathText::DisplayName(status.output));
        if (status.state == RowState::Done && !status.output.empty())
            return path + "\n" + wxString::Format(_("Output: %s"), PathText::DisplayName(status.output)) + "\n" +
                   RowStatusText(status) + durations;
        if (status.state == RowState::Failed)
            return path + "\n" + RowStatusDetail(status) + durations;
    }
    // Why the duration is blank, when its read failed.
    const auto duration = m_durations.find(path);
    if (duration != m_durations.end() && !duration->second.problem.empty() && !duration->second.unreadable)
        return path + "\n" + wxString::Format(_("Duration unknown: %s"), duration->second.problem);
    return path;
}

void InputFileList::SendCommand(int id, int value)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    command.SetInt(value);
    ProcessWindowEvent(command);
}

void InputFileList::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE || key == WXK_BACK) && modifiers == wxMOD_NONE)
    {
        SendCommand(wxID_REMOVE);
        return;
    }
    if ((key == WXK_UP || key == WXK_NUMPAD_UP) && modifiers == wxMOD_ALT)
    {
        SendCommand(ID_MOVE_UP);
        return;
    }
    if ((key == WXK_DOWN || key == WXK_NUMPAD_DOWN) && modifiers == wxMOD_ALT)
    {
        SendCommand(ID_MOVE_DOWN);
        return;
    }
    event.Skip();
}

void InputFileList::OnContextMenu(wxDataViewEvent& event)
{
    // A right click on a row outside the selection acts on that row.
    const wxDataViewItem item = event.GetItem();
    if (item.IsOk() && !IsSelected(item))
    {
        UnselectAll();
        Select(item);
        SetCurrentItem(item);
    }
    const wxArrayInt selected = SelectedIndices();
    bool outputShown = false;
    if (m_rows)
        for (int index : selected)
            outputShown |= m_rows->StatusOf(m_paths[index]).state == RowState::Done;
    const bool anyFailed = m_rows && !m_rows->IsActive() && !m_rows->FailedInputs().empty();

    wxMenu menu;
    menu.Append(wxID_ADD, _("Add..."));
    menu.AppendSeparator();
    menu.Append(wxID_REMOVE, _("Remove"));
    menu.Append(wxID_CLEAR, _("Remove all"));
    menu.AppendSeparator();
    menu.Append(ID_OPEN_OUTPUT, _("Open output"));
    menu.Append(ID_SHOW_IN_FOLDER, _("Show in folder"));
    menu.AppendSeparator();
    menu.Append(ID_MOVE_UP, _("Move up"));
    menu.Append(ID_MOVE_DOWN, _("Move down"));
    menu.Append(ID_SORT_BY_NAME, _("Sort by name"));
    if (anyFailed)
    {
        menu.AppendSeparator();
        menu.Append(ID_RUN_FAILED_AGAIN, _("Run failed again"));
    }
    menu.Enable(wxID_REMOVE, !selected.empty());
    menu.Enable(wxID_CLEAR, !m_paths.empty());
    menu.Enable(ID_OPEN_OUTPUT, outputShown);
    menu.Enable(ID_SHOW_IN_FOLDER, !selected.empty());
    menu.Enable(ID_MOVE_UP, !selected.empty() && selected[0] > 0);
    menu.Enable(ID_MOVE_DOWN, !selected.empty() && static_cast<size_t>(selected.back()) + 1 < m_paths.size());
    menu.Enable(ID_SORT_BY_NAME, m_paths.size() > 1);
    PopupMenu(&menu);
}

void InputFileList::OnActivated(wxDataViewEvent& event)
{
    if (event.GetItem().IsOk())
        SendCommand(ID_OPEN_OUTPUT);
}

void InputFileList::OnSelectionChanged(wxDataViewEvent& event)
{
    const wxDataViewItem item = event.GetItem().IsOk() ? event.GetItem() : GetCurrentItem();
    if (item.IsOk() && IsSelected(item))
    {
        const unsigned row = m_model->GetRow(item);
        if (row < m_paths.size())
            wxLogStatus("%s", m_paths[row]);
    }
    event.Skip();
}

int InputFileList::RowUnderMouse() const
{
    // GTK reports the tree's mouse events relative to its rows' area, below
    // the column headers: the pointer itself says where it is.
    return HitRow(ScreenToClient(wxGetMousePosition()));
}

void InputFileList::OnMotion(wxMouseEvent& event)
{
    const int row = RowUnderMouse();
    if (row != m_tipRow)
    {
        m_tipRow = row;
        if (row != wxNOT_FOUND)
            SetToolTip(ToolTipFor(static_cast<size_t>(row)));
        else
            UnsetToolTip();
    }
    event.Skip();
}

void InputFileList::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // GTK keeps the press to itself: it made the row pressed the current
    // one. Released over another row, the press was a drag of that row.
    const int to = RowUnderMouse();
    const wxDataViewItem pressed = GetCurrentItem();
    if (to == wxNOT_FOUND || !pressed.IsOk() || event.GetModifiers() != wxMOD_NONE)
        return;
    const int from = static_cast<int>(m_model->GetRow(pressed));
    if (from == to || static_cast<size_t>(from) >= m_paths.size())
        return;
    if (!IsSelected(pressed))
        return;
    // Dropped on a row below: the rows go after it; above: before it.
    const int target = to > from ? to + 1 : to;
    CallAfter([this, target] { SendCommand(ID_MOVE_TO, target); });
}

void InputFileList::OnLeave(wxMouseEvent& event)
{
    m_tipRow = wxNOT_FOUND;
    event.Skip();
}

void InputFileList::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Room for a vertical scroll bar, whether it shows or not, so that the
    // widths do not change as rows come and go.
    const int width = GetClientSize().x - 24;
    if (width <= 0 || GetColumnCount() < ColumnCount)
        return;
    const int padding = 2 * GetCharWidth() + 12;
    const int duration = std::max(GetTextExtent(_("Duration")).x, GetTextExtent("00:00:00").x) + padding;
    const int rest = std::max(width - duration, 3 * padding);
    const int status = rest * 28 / 100;
    const int name = rest * 42 / 100;
    GetColumn(NameColumn)->SetWidth(name);
    GetColumn(FolderColumn)->SetWidth(rest - name - status);
    GetColumn(DurationColumn)->SetWidth(duration);
    GetColumn(StatusColumn)->SetWidth(status);
}

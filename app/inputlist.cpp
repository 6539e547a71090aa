/*
 * Keeps a list box of file paths in step with its labels: the path array and the box's entries
 * share the same indices, so an entry's index finds its path. Filling the list and resizing it
 * both build labels through the same width-dependent text function. Keys and the context menu
 * change no paths here; they end as menu commands that travel up to the parent windows, and new
 * contents come back through ShowPaths.
 */
#include "app/inputlist.h"

#include "common/kwxfilecommon.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/control.h>
#include <wx/translation.h>

namespace
{
const wxString kSeparator = wxString::FromUTF8(" \xE2\x80\x94 ");  // " — "

wxString NamePart(const wxString& path)
{
    return path.AfterLast('/');
}

// "clip.mp4" gives an empty folder, so its entry is the name alone; "/clip.mp4" leaves nothing
// before the slash, so the root is put back as "/".
wxString FolderPart(const wxString& path)
{
    if (!path.Contains("/"))
        return wxString();
    const wxString folder = path.BeforeLast('/');
    return folder.empty() ? wxString("/") : folder;
}
}

InputFileList::InputFileList(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED | wxLB_NEEDED_SB,
                wxDefaultValidator, name)
{
    Bind(wxEVT_KEY_DOWN, &InputFileList::OnKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &InputFileList::OnContextMenu, this);
    Bind(wxEVT_MOTION, &InputFileList::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &InputFileList::OnLeave, this);
    Bind(wxEVT_LISTBOX, &InputFileList::OnSelect, this);
    Bind(wxEVT_SIZE, &InputFileList::OnSize, this);
}

void InputFileList::ShowPaths(const wxArrayString& paths)
{
    // The selection is remembered by path, since indices may shift with the new list. If a
    // selected path occurs twice in the new list, both entries end up selected.
    wxArrayString selected;
    for (int index : SelectedIndices())
        selected.push_back(m_paths[index]);

    m_paths = paths;
    wxArrayString texts;
    for (const wxString& path : m_paths)
        texts.push_back(EntryText(path));
    m_labelledWidth = TextWidthLimit();
    if (texts.empty())
        Clear();
    else
        Set(texts);
    for (size_t i = 0; i < m_paths.size(); ++i)
        if (selected.Index(m_paths[i], true) != wxNOT_FOUND)
            SetSelection(static_cast<int>(i));
    // The same index may now stand for another path; without this reset OnMotion would see no
    // change and keep the old tooltip.
    m_tipIndex = wxNOT_FOUND;
    UnsetToolTip();
}

wxArrayInt InputFileList::SelectedIndices() const
{
    wxArrayInt selections;
    GetSelections(selections);
    // Indices are never negative, so the subtraction cannot overflow.
    selections.Sort([](int* a, int* b) { return *a - *b; });
    return selections;
}

int InputFileList::TextWidthLimit() const
{
    // The cell's own padding and a vertical scroll bar take their share.
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // The metric can be negative where it is unknown, hence the 16. A client width of 300 with a
    // bar of 14 leaves 274; a very narrow list gives zero or less, which EntryText checks for.
    return GetClientSize().x - (scrollBar > 0 ? scrollBar : 16) - 12;
}

wxString InputFileList::EntryText(const wxString& path) const
{
    // Bytes of a name that are not UTF-8 show as \xNN rather than as boxes.
    const wxString name = ksFileCommon::DisplayName(NamePart(path));
    const wxString folder = ksFileCommon::DisplayName(FolderPart(path));
    if (folder.empty())
        return name;
    const wxString lead = name + kSeparator;
    const int limit = TextWidthLimit();
    if (limit <= 0)
        return lead + folder;
    wxClientDC dc(const_cast<InputFileList*>(this));
    dc.SetFont(GetFont());
    // With a limit of 274 and a lead 120 wide, the folder gets 154. A long name can make this
    // negative, so it is raised to 0 before shortening.
    const int room = limit - dc.GetTextExtent(lead).x;
    if (dc.GetTextExtent(folder).x <= room)
        return lead + folder;
    // The name comes first and is never shortened; the folder keeps its
    // start and its end, which tell most about where the file is.
    const wxString shortened = wxControl::Ellipsize(folder, dc, wxELLIPSIZE_MIDDLE, room > 0 ? room : 0,
                                                    wxELLIPSIZE_FLAGS_NONE);
    return lead + (shortened.empty() ? wxString("...") : shortened);
}

void InputFileList::Relabel()
{
    // A change of height alone leaves the labels as they are.
    const int width = TextWidthLimit();
    if (width == m_labelledWidth)
        return;
    m_labelledWidth = width;
    for (size_t i = 0; i < m_paths.size(); ++i)
    {
        const wxString text = EntryText(m_paths[i]);
        if (GetString(static_cast<unsigned>(i)) != text)
            SetString(static_cast<unsigned>(i), text);
    }
}

void InputFileList::SendCommand(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void InputFileList::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
        case WXK_BACK:
            // With a modifier held, the key falls through to Skip and stays with the list box.
            if (event.GetModifiers() == wxMOD_NONE)
            {
                SendCommand(wxID_REMOVE);
                return;
            }
            break;
        default:
            break;
    }
    event.Skip();
}

void InputFileList::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint where = event.GetPosition();
    // A menu opened from the keyboard may carry no position; the selection then stays as it is.
    // Mouse positions come in screen coordinates, while HitTest and PopupMenu need client ones.
    if (where != wxDefaultPosition)
    {
        // A right click on an entry outside the selection acts on that entry.
        where = ScreenToClient(where);
        const int index = HitTest(where);
        if (index != wxNOT_FOUND && !IsSelected(index))
        {
            DeselectAll();
            SetSelection(index);
        }
    }
    wxMenu menu;
    menu.Append(wxID_ADD, _("Add..."));
    menu.AppendSeparator();
    menu.Append(wxID_REMOVE, _("Remove"));
    menu.Append(wxID_CLEAR, _("Remove all"));
    menu.Enable(wxID_REMOVE, !SelectedIndices().empty());
    menu.Enable(wxID_CLEAR, !m_paths.empty());
    PopupMenu(&menu, where);
}

void InputFileList::OnMotion(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    if (index != m_tipIndex)
    {
        m_tipIndex = index;
        if (index != wxNOT_FOUND && static_cast<size_t>(index) < m_paths.size())
            SetToolTip(m_paths[index]);
        else
            UnsetToolTip();
    }
    event.Skip();
}

void InputFileList::OnLeave(wxMouseEvent& event)
{
    // Back over the same entry, the next motion then sets its tooltip afresh.
    m_tipIndex = wxNOT_FOUND;
    event.Skip();
}

void InputFileList::OnSelect(wxCommandEvent& event)
{
    const int index = event.GetSelection();
    // The path goes in as an argument, so a percent sign in it is not read as a format.
    if (index != wxNOT_FOUND && static_cast<size_t>(index) < m_paths.size())
        wxLogStatus("%s", m_paths[index]);
    event.Skip();
}

void InputFileList::OnSize(wxSizeEvent& event)
{
    Relabel();
    event.Skip();
}

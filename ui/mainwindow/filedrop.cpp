/*
 * Passes dropped file names to one callback, checking the window again at each stage from enter to
 * drop, since it may be disabled mid-drag.
 */
#include "ui/mainwindow/filedrop.h"

#include <wx/window.h>

FileDropTarget::FileDropTarget(wxWindow* window, std::function<bool(const wxArrayString&)> onDrop)
    : m_window(window), m_onDrop(std::move(onDrop))
{
}

bool FileDropTarget::Accepting() const
{
    return m_window && m_window->IsEnabled();
}

wxDragResult FileDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult FileDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    // The base class answers wxDragNone for data that holds no file names.
    if (!Accepting() || wxFileDropTarget::OnDragOver(x, y, def) == wxDragNone)
        return wxDragNone;
    return wxDragCopy;
}

wxDragResult FileDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (!Accepting())
        return wxDragNone;
    // The base class fetches the names and calls OnDropFiles; its false comes back as wxDragNone,
    // while a suggested move becomes a copy.
    return wxFileDropTarget::OnData(x, y, def) == wxDragNone ? wxDragNone : wxDragCopy;
}

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    // An empty callback refuses the drop, as calling it would throw.
    return Accepting() && m_onDrop && m_onDrop(names);
}

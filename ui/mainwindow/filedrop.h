#ifndef QUORVID_FILEDROP_H
#define QUORVID_FILEDROP_H

#include <wx/dnd.h>

#include <functional>

// Accepts files dragged from a file manager (or any program offering
// text/uri-list) onto the window it is set on and onto every control inside
// it that is not a drop target of its own. The drop is always a copy: the
// program dragged from never deletes anything because of it. While the
// window is disabled (a modal dialog is open) nothing is accepted.
class FileDropTarget : public wxFileDropTarget
{
public:
    // `onDrop` gets the dropped names, as the file system spells them, and
    // returns whether it took any of them.
    FileDropTarget(wxWindow* window, std::function<bool(const wxArrayString&)> onDrop);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    bool Accepting() const;

    wxWindow* m_window;
    std::function<bool(const wxArrayString&)> m_onDrop;
};

#endif

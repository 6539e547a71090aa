// The far side of a real drag and drop for the GUI tests: a small window of
// its own process that drags the files named on its command line, as a file
// manager would (text/uri-list), once the mouse is pressed and moved on it.
// It prints the drag's result ("copy", "move", "none"...) and ends.

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>

namespace
{
const char* ResultName(wxDragResult result)
{
    switch (result)
    {
        case wxDragCopy:
            return "copy";
        case wxDragMove:
            return "move";
        case wxDragLink:
            return "link";
        case wxDragCancel:
            return "cancel";
        case wxDragNone:
            return "none";
        default:
            return "error";
    }
}

class SourceFrame : public wxFrame
{
public:
    explicit SourceFrame(const wxArrayString& files)
        : wxFrame(nullptr, wxID_ANY, "Quorvid test drag source", wxPoint(0, 0), wxSize(200, 200)),
          m_files(files)
    {
        m_panel = new wxPanel(this);
        m_panel->Bind(wxEVT_MOTION, &SourceFrame::OnMotion, this);
    }

private:
    void OnMotion(wxMouseEvent& event)
    {
        if (!event.Dragging() || m_started)
            return;
        m_started = true;
        wxFileDataObject data;
        for (const wxString& file : m_files)
            data.AddFile(file);
        wxDropSource source(data, m_panel);
        const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
        std::printf("%s\n", ResultName(result));
        std::fflush(stdout);
        Close(true);
    }

    wxArrayString m_files;
    wxPanel* m_panel = nullptr;
    bool m_started = false;
};

class SourceApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxArrayString files;
        for (int i = 1; i < argc; ++i)
            files.push_back(argv[i]);
        (new SourceFrame(files))->Show();
        return true;
    }
};
}

wxIMPLEMENT_APP(SourceApp);

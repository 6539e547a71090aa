// The far side of a real drag and drop for the GUI tests: a small window of
// its own process that drags the files named on its command line, as a file
// manager would (text/uri-list), once the mouse is pressed and moved on it.
// It prints the drag's result ("copy", "move", "none"...) and ends.

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/strconv.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

std::string FileUri(const wxString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char* p = path.fn_str(); *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) || std::strchr("/-_.~", c))
            uri += static_cast<char>(c);
        else
            uri += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    return uri;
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
        // A file manager's text/uri-list: each name's bytes, escaped.
        std::string uris;
        for (const wxString& file : m_files)
            uris += FileUri(file) + "\r\n";
        wxCustomDataObject data(wxDataFormat("text/uri-list"));
        data.SetData(uris.size(), uris.data());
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

wxIMPLEMENT_APP_NO_MAIN(SourceApp);

// Names are taken as bytes, as a file manager holds them: one that is not
// UTF-8 is carried the way the program under test carries it.
int main(int argc, char** argv)
{
    static wxMBConvUTF8 fileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &fileNames;
    std::vector<wxWCharBuffer> converted;
    std::vector<wxChar*> wideArgv;
    for (int i = 0; i < argc; ++i)
        converted.push_back(fileNames.cMB2WC(argv[i]));
    for (wxWCharBuffer& arg : converted)
        wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);
    return wxEntry(argc, wideArgv.data());
}

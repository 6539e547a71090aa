// Reference programs for the start-up benchmark, built from the same
// wxWidgets: "bare" shows an empty frame as soon as it can; "controls"
// shows a frame holding the same kinds and numbers of GTK widgets as
// Quorvid's main window, and nothing else, so the memory figure says what
// the widgets themselves cost.
//   quorvid_bench_reference_frame bare|controls
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>

namespace
{
// Builds the tree from the outside in, since each wxWidgets control needs its parent at
// construction. Nothing is deleted here: child windows go with their parents, and the sizers with
// the window they are set on. No handler is bound, so pressing a button runs no code of this
// program.
void AddControls(wxFrame* frame)
{
    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About");
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(help, "&Help");
    frame->SetMenuBar(bar);
    frame->CreateStatusBar();

    wxScrolledWindow* panel = new wxScrolledWindow(frame);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // The order matters: the code below reaches each group by its index in boxes, and the loop's 5
    // must match the number of titles.
    const char* const groups[] = {"Input Files:", "Output Folder:", "Process Type:", "Specifications:",
                                  "Execution:"};
    wxStaticBoxSizer* boxes[5];
    for (int i = 0; i < 5; ++i)
    {
        boxes[i] = new wxStaticBoxSizer(wxVERTICAL, panel, groups[i]);
        column->Add(boxes[i], 0, wxEXPAND | wxALL, 5);
    }
    // Controls take the static box itself as parent, not the panel, so that they are true children
    // of the box that surrounds them.
    wxWindow* input = boxes[0]->GetStaticBox();
    boxes[0]->Add(new wxButton(input, wxID_ANY, "Browse..."));
    boxes[0]->Add(new wxButton(input, wxID_ANY, "Add..."));
    boxes[0]->Add(new wxListBox(input, wxID_ANY, wxDefaultPosition, wxSize(-1, 100), 0, nullptr,
                                wxLB_EXTENDED),
                  0, wxEXPAND);
    wxWindow* output = boxes[1]->GetStaticBox();
    boxes[1]->Add(new wxButton(output, wxID_ANY, "Browse..."));
    boxes[1]->Add(new wxTextCtrl(output, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 0,
                  wxEXPAND);
    boxes[1]->Add(new wxCheckBox(output, wxID_ANY, "Keep date"));
    boxes[1]->Add(new wxButton(output, wxID_ANY, "Use current Input folder"));
    wxWindow* type = boxes[2]->GetStaticBox();
    // Only the first button carries wxRB_GROUP, which makes the three one exclusive set: i = 0
    // opens the group, 1 and 2 join it.
    for (int i = 0; i < 3; ++i)
        boxes[2]->Add(new wxRadioButton(type, wxID_ANY, "Process type", wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0));
    for (int i = 0; i < 2; ++i)
    {
        boxes[2]->Add(new wxStaticText(type, wxID_ANY, "Time\n(HH:MM:SS.SSS)"));
        boxes[2]->Add(new wxTextCtrl(type, wxID_ANY, ""));
    }
    wxWindow* spec = boxes[3]->GetStaticBox();
    boxes[3]->Add(new wxStaticText(spec, wxID_ANY, "Output Suffix & Extension:"));
    boxes[3]->Add(new wxTextCtrl(spec, wxID_ANY, ""), 0, wxEXPAND);
    boxes[3]->Add(new wxStaticText(spec, wxID_ANY, "Command Line Switches:"));
    wxArrayString presets;
    // The entries differ, running from -crf 18 at i = 0 to -crf 29 at i = 11.
    for (int i = 0; i < 12; ++i)
        presets.Add(wxString::Format("-c:v libx264 -crf %d -c:a aac", 18 + i));
    boxes[3]->Add(new wxComboBox(spec, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, presets), 0, wxEXPAND);
    wxWindow* execution = boxes[4]->GetStaticBox();
    boxes[4]->Add(new wxCheckBox(execution, wxID_ANY, "Hide ffmpeg console windows"));
    boxes[4]->Add(new wxCheckBox(execution, wxID_ANY, "Notify after each output file is completed."));
    boxes[4]->Add(new wxStaticText(execution, wxID_ANY, "Run up to"));
    boxes[4]->Add(new wxSpinCtrl(execution, wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 2, 1));
    boxes[4]->Add(new wxStaticText(execution, wxID_ANY, "files at once"));
    // The progress panel: file, bar, times and Stop.
    wxPanel* progress = new wxPanel(panel);
    wxBoxSizer* progressSizer = new wxBoxSizer(wxVERTICAL);
    progressSizer->Add(new wxStaticText(progress, wxID_ANY, ""));
    progressSizer->Add(new wxGauge(progress, wxID_ANY, 1000), 0, wxEXPAND);
    progressSizer->Add(new wxStaticText(progress, wxID_ANY, ""));
    progressSizer->Add(new wxButton(progress, wxID_STOP, "Stop"));
    progress->SetSizer(progressSizer);
    column->Add(progress, 0, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    for (const char* label : {"Create Batch File", "Execute", "Quit", "ffmpeg Help"})
        row->Add(new wxButton(panel, wxID_ANY, label));
    column->Add(row);
    // Hands over column together with the five boxes, the progress panel's item and the button row
    // nested in it.
    panel->SetSizer(column);
    // A step of 0 turns horizontal scrolling off; vertically the panel scrolls in units of 10
    // pixels.
    panel->SetScrollRate(0, 10);
    // Stays last, because the best size is worked out from the sizer and its contents; taken
    // earlier it would miss whatever is added afterwards.
    frame->SetClientSize(panel->GetBestSize());
}

class ReferenceApp : public wxApp
{
public:
    // Does not call wxApp::OnInit, whose standard command-line parsing would reject a bare word
    // such as "controls" as an unexpected parameter.
    bool OnInit() override
    {
        // The match is exact: no argument, "bare" or even "Controls" all give the empty frame.
        const bool controls = argc > 1 && std::strcmp(argv[1].utf8_str(), "controls") == 0;
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, controls ? "controls" : "bare");
        // Filled before Show, so the window first appears with its widgets in place.
        if (controls)
            AddControls(frame);
        frame->Show();
        return true;
    }
};
}

wxIMPLEMENT_APP(ReferenceApp);

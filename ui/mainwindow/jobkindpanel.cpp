// The "Process Type:" group's controls, their layout and their validators.
#include "ui/mainwindow/jobkindpanel.h"

#include "engine/job/job.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/titlesizedbox.h"

#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

// Builds the three radio buttons and the segment's time fields, and turns them into a job's kind
// and times. A click reaches OnKind, which records the kind in m_kind and enables the times for a
// segment only; the validators move the typed times into m_startTime and m_endTime when the window
// transfers its data. FillSettings reads those three members and not the controls, so the transfer
// has to come before it. The segment's row can be turned from one line into two after it is built.
JobKindPanel::JobKindPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "processType")
{
    m_group = new TitleSizedBox(this, wxID_ANY, _("Process Type:"), wxDefaultPosition, wxDefaultSize, 0,
                                "groupBox");
    wxStaticBoxSizer* typeSizer = new wxStaticBoxSizer(m_group, wxVERTICAL);
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    // The group takes whatever height the row it stands in gives the panel.
    panelSizer->Add(typeSizer, 1, wxEXPAND, 0);
    // wxRB_GROUP opens the group; the two later buttons lack the flag and share this parent, so
    // they join it and choosing one clears the others.
    m_individualRadio = new wxRadioButton(
        m_group, ID_INDIVIDUAL,
        _("&Process multiple files one at a time, keeping names but changing suffix && extension."),
        wxDefaultPosition, wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "radioButton");
    typeSizer->Add(m_individualRadio, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_concatenateRadio = new wxRadioButton(
        m_group, ID_CONCATENATE,
        _("&Concatenate multiple input files into one output file (in the order shown)."),
        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    typeSizer->Add(m_concatenateRadio, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    CreateSegmentRow(m_group, typeSizer);
    SetSizer(panelSizer);

    // SetValue sends no event, so OnKind does not run for this first choice: m_kind already starts
    // as Individual, and the times are disabled by hand.
    m_individualRadio->SetValue(true);
    EnableTimes(false);
    // Command events travel up from the buttons to their ancestors, so one handler on the panel
    // serves all three.
    Bind(wxEVT_RADIOBUTTON, &JobKindPanel::OnKind, this);
}

void JobKindPanel::CreateSegmentRow(wxStaticBox* box, wxBoxSizer* boxSizer)
{
    // The two times side by side, each label before its field, on the
    // segment's own line: the window then fits a laptop screen. With
    // Specifications beside this group they go under the segment's line
    // instead (see MainFrame::ArrangeForWidth).
    m_segmentRow = new wxBoxSizer(wxHORIZONTAL);
    boxSizer->Add(m_segmentRow, 0, wxEXPAND, 0);
    m_segmentRadio = new wxRadioButton(
        box, ID_SEGMENT, _("Copy a se&gment from each input file and save to each output file."),
        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "radioButton");
    m_segmentRow->Add(m_segmentRadio, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    // The row's items must stay in this order, button, spacer, times: ArrangeSegmentRow finds the
    // last two by their positions 1 and 2.
    m_segmentRow->AddStretchSpacer(1);
    // Four columns and as many rows as needed: label, field, label, field fill exactly one row.
    wxFlexGridSizer* timeGrid = new wxFlexGridSizer(0, 4, 0, 0);
    m_segmentRow->Add(timeGrid, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    m_startTimeLabel = new wxStaticText(box, wxID_ANY, _("Input &Start Time\n(HH:MM:SS.SSS)"),
                                        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE, "staticText");
    // A width of -1 means no wrapping, so the label breaks only at its own newline.
    m_startTimeLabel->Wrap(-1);
    m_endTimeLabel = new wxStaticText(box, wxID_ANY, _("Input &End Time\n(HH:MM:SS.SSS)"),
                                      wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE, "staticText");
    m_endTimeLabel->Wrap(-1);
    // The validator keeps a pointer to the member, which must live as long as the field.
    // wxFILTER_NONE rejects no text, so what was typed reaches the settings unchecked by this
    // panel.
    m_startTimeText = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_startTime), "text");
    m_endTimeText = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_endTime), "text");
    timeGrid->Add(m_startTimeLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    timeGrid->Add(m_startTimeText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    timeGrid->Add(m_endTimeLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    timeGrid->Add(m_endTimeText, 0, wxALIGN_CENTER_VERTICAL, 0);
}

void JobKindPanel::FillSettings(JobSettings& settings) const
{
    switch (m_kind)
    {
        case Concatenate:
            settings.kind = JobKind::Join;
            break;
        case Segment:
            settings.kind = JobKind::Cut;
            break;
        default:
            settings.kind = JobKind::Convert;
            break;
    }
    // The times are copied for every kind, so text left in the disabled fields still goes along
    // with a Join or Convert job.
    settings.startTime = m_startTime;
    settings.endTime = m_endTime;
}

void JobKindPanel::OnKind(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The identifiers are only declared extern here, with no value the compiler can see, so they
    // cannot be case labels. An identifier matching none of them leaves m_kind as it was.
    if (id == ID_INDIVIDUAL)
        m_kind = Individual;
    else if (id == ID_CONCATENATE)
        m_kind = Concatenate;
    else if (id == ID_SEGMENT)
        m_kind = Segment;
    EnableTimes(id == ID_SEGMENT);
    // The window follows the kind too (its output label, the preview).
    event.Skip();
}

void JobKindPanel::EnableTimes(bool enable)
{
    m_startTimeLabel->Enable(enable);
    m_endTimeLabel->Enable(enable);
    m_startTimeText->Enable(enable);
    m_endTimeText->Enable(enable);
}

void JobKindPanel::SetUpAccessibility()
{
    namespace A = Accessibility;
    A::SetName(m_startTimeText, A::SpokenLabel(m_startTimeLabel), "HH:MM:SS.SSS");
    A::SetName(m_endTimeText, A::SpokenLabel(m_endTimeLabel), "HH:MM:SS.SSS");
}

bool JobKindPanel::RelinkLabels()
{
    bool changed = Accessibility::LinkLabel(m_startTimeLabel, m_startTimeText);
    // The |= runs the second call even when the first has already reported a change; a
    // short-circuiting || would leave the end time's label unlinked.
    changed |= Accessibility::LinkLabel(m_endTimeLabel, m_endTimeText);
    return changed;
}

bool JobKindPanel::SegmentTimesUnder() const
{
    // The sizer's orientation is the only record of the arrangement, so there is no separate flag
    // to keep in step.
    return m_segmentRow->GetOrientation() == wxVERTICAL;
}

void JobKindPanel::ArrangeSegmentRow(bool under)
{
    // Only the sizer and its items change here; the new arrangement shows once the caller lays the
    // window out again.
    m_segmentRow->SetOrientation(under ? wxVERTICAL : wxHORIZONTAL);
    const wxSizerItemList& items = m_segmentRow->GetChildren();
    // The radio button, the spacer that pushes the times to the right on one
    // line, and the times.
    wxSizerItem* spacer = items[1];
    wxSizerItem* times = items[2];
    // In a column a proportion of 1 would claim spare height between the button and the times, so
    // the spacer gives it up there.
    spacer->SetProportion(under ? 0 : 1);
    // SetFlag replaces all the flags, so the border sides are named again. A box sizer aligns only
    // across its direction: vertically centred in a line, to the right in a column, where wxTOP
    // also parts the times from the button.
    times->SetFlag(under ? (wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxTOP) : (wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT));
    times->SetBorder(5);
}

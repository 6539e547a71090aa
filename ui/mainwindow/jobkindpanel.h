#ifndef QUORVID_JOBKINDPANEL_H
#define QUORVID_JOBKINDPANEL_H

// The "Process Type:" group: what a job does with its inputs (each on its
// own, all joined, or a segment cut from each) and the segment's times.

#include <wx/panel.h>
#include <wx/string.h>

struct JobSettings;
class wxBoxSizer;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// The command identifiers of the three kinds, allocated with the window's
// other identifiers; a kind's radio button sends its command event up to
// the window as well.
extern const int ID_INDIVIDUAL;
extern const int ID_CONCATENATE;
extern const int ID_SEGMENT;

// The job kinds, as the group shows them.
enum ProcessType
{
    Individual = 0,
    Concatenate = 1,
    Segment = 2
};

class JobKindPanel : public wxPanel
{
public:
    explicit JobKindPanel(wxWindow* parent);

    // The kind chosen; Individual at the start.
    int Kind() const { return m_kind; }
    // The kind, the segment's times and nothing else of `settings`.
    void FillSettings(JobSettings& settings) const;
    void EnableSettings(bool enable) { Enable(enable); }
    // The group's box, whose title the window makes bold.
    wxStaticBox* Group() const { return m_group; }

    // Names the time fields after their labels for screen readers.
    void SetUpAccessibility();
    // Puts back the label links wx changes at idle time; true when it had to.
    bool RelinkLabels();
    // Lays the segment's times beside its radio button or under it.
    void ArrangeSegmentRow(bool under);
    bool SegmentTimesUnder() const;

    // Test surface: the controls GUI tests drive.
    wxRadioButton* IndividualRadio() const { return m_individualRadio; }
    wxRadioButton* ConcatenateRadio() const { return m_concatenateRadio; }
    wxRadioButton* SegmentRadio() const { return m_segmentRadio; }
    wxStaticText* StartTimeLabel() const { return m_startTimeLabel; }
    wxStaticText* EndTimeLabel() const { return m_endTimeLabel; }
    wxTextCtrl* StartTimeText() const { return m_startTimeText; }
    wxTextCtrl* EndTimeText() const { return m_endTimeText; }

private:
    wxStaticBox* m_group = nullptr;
    wxRadioButton* m_individualRadio = nullptr;
    wxRadioButton* m_concatenateRadio = nullptr;
    wxRadioButton* m_segmentRadio = nullptr;
    wxStaticText* m_startTimeLabel = nullptr;
    wxStaticText* m_endTimeLabel = nullptr;
    wxTextCtrl* m_startTimeText = nullptr;
    wxTextCtrl* m_endTimeText = nullptr;
    // The segment's radio button and its times: one line, or two.
    wxBoxSizer* m_segmentRow = nullptr;

    int m_kind = Individual;
    // What the time fields' validators read and write.
    wxString m_startTime;
    wxString m_endTime;

    void CreateSegmentRow(wxStaticBox* box, wxBoxSizer* boxSizer);
    // The chosen kind, and the times enabled only for a segment.
    void OnKind(wxCommandEvent& event);
    void EnableTimes(bool enable);
};

#endif
